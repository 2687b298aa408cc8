#!/usr/bin/env bash
# Starts, restarts or stops a throw-away PostgreSQL cluster that listens on a
# Unix socket inside the given folder. PostgreSQL refuses to run as root, so
# under root the cluster belongs to the "postgres" user of the Debian package.
#
# "start <folder> rete" also has it listen on 127.0.0.1, on a free port, as
# an agency's server does: TLS with a certificate of a test authority, and
# the role orvane_rete with a scram-sha-256 password. The folder then holds
# rete.porta (the port), rete.pgpass (the role's password file), and
# ssl/ca.crt and ssl/altra-ca.crt (the authority that signed the server's
# certificate, and one that did not).
#
# The tests' cluster runs with fsync off; "start <folder> fsync" keeps it on,
# as an agency's server runs, for the benchmarks.
set -euo pipefail
action=$1
dir=$2
network=${3:-}
fsync=off
if [ "$network" = fsync ]; then
    fsync=on
    network=""
fi
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    local port
    for port in $(seq 55432 55632); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    echo "nessuna porta libera tra 55432 e 55632" >&2
    exit 1
}

make_certificates() {
    local ssl=$dir/ssl
    mkdir -p "$ssl"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Orvane prova CA" \
        -keyout "$ssl/ca.key" -out "$ssl/ca.crt" 2>/dev/null
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Altra CA" \
        -keyout "$ssl/altra-ca.key" -out "$ssl/altra-ca.crt" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" \
        -keyout "$ssl/server.key" -out "$ssl/server.csr" 2>/dev/null
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >"$ssl/server.ext"
    openssl x509 -req -days 2 -in "$ssl/server.csr" -CA "$ssl/ca.crt" -CAkey "$ssl/ca.key" -CAcreateserial \
        -extfile "$ssl/server.ext" -out "$ssl/server.crt" 2>/dev/null
    chmod 600 "$ssl/server.key"
    if [ "$(id -u)" = 0 ]; then
        chown postgres "$ssl/server.key"
    fi
}

# The role the network tests log in as; its password only in rete.pgpass.
make_network_role() {
    local port=$1 password
    password=$(openssl rand -hex 16)
    as_owner "$bindir/psql" -q -h "$dir" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 >/dev/null <<SQL
CREATE ROLE orvane_rete LOGIN PASSWORD '$password';
GRANT CREATE ON DATABASE postgres TO orvane_rete;
SQL
    (umask 077 && printf '127.0.0.1:%s:*:orvane_rete:%s\nlocalhost:%s:*:orvane_rete:%s\n' \
        "$port" "$password" "$port" "$password" >"$dir/rete.pgpass")
    echo "$port" >"$dir/rete.porta"
}

case "$action" in
start)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 755 "$dir"
    if [ "$(id -u)" = 0 ]; then
        chown postgres "$dir"
    fi
    # Text sorts in Italian, as an agency's server may, not byte by byte:
    # the archive must give SQLite's order whatever the database's collation.
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 \
        --locale=C --locale-provider=icu --icu-locale=it-IT >"$dir/initdb.log"
    options="-c unix_socket_directories='$dir' -c fsync=$fsync"
    port=5432
    if [ "$network" = rete ]; then
        port=$(free_port)
        make_certificates
        # First, before the lines that trust every local connection.
        as_owner sed -i '1i host all orvane_rete 127.0.0.1/32 scram-sha-256' "$dir/data/pg_hba.conf"
        options="$options -c listen_addresses=127.0.0.1 -c port=$port -c ssl=on"
        options="$options -c ssl_cert_file='$dir/ssl/server.crt' -c ssl_key_file='$dir/ssl/server.key'"
    else
        options="$options -c listen_addresses=''"
    fi
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "$options" start >/dev/null
    if [ "$network" = rete ]; then
        make_network_role "$port"
        echo "PostgreSQL ready on socket folder $dir and on 127.0.0.1:$port"
    else
        echo "PostgreSQL ready on socket folder $dir"
    fi
    ;;
restart)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w restart >/dev/null
    echo "PostgreSQL restarted"
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    fi
    echo "PostgreSQL stopped"
    ;;
*)
    echo "usage: $0 start <folder> [rete|fsync] | restart <folder> | stop <folder>" >&2
    exit 2
    ;;
esac

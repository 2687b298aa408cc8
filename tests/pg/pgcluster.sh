#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL cluster that listens only on a Unix
# socket inside the given folder. PostgreSQL refuses to run as root, so under
# root the cluster belongs to the "postgres" user of the Debian package.
set -euo pipefail
action=$1
dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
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
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres --auth=trust --locale=C -E UTF8 >"$dir/initdb.log"
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off" start >/dev/null
    echo "PostgreSQL ready on socket folder $dir"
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
    echo "usage: $0 start|restart|stop <folder>" >&2
    exit 2
    ;;
esac

/*
 * Carries bytes both ways between loopback clients and the server's Unix socket, and breaks one
 * connection at its COMMIT. One thread accepts, and each client gets a thread that opens its own
 * server connection and polls both ends. The threads share the list of descriptors, guarded by the
 * mutex, and two atomic flags: one for the cut already made, one for the end. Descriptors are
 * closed only by the destructor, after the threads have ended.
 */
#include "ProxyInterrotto.h"

#include <QByteArrayView>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace orvane::test {

namespace {

// send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed peer
// into an error return; without it SIGPIPE could kill the test process.
bool scriviTutto(int descrittore, const char* dati, long quanti)
{
    while (quanti > 0) {
        const ssize_t scritti = ::send(descrittore, dati, size_t(quanti), MSG_NOSIGNAL);
        if (scritti <= 0)
            return false;
        dati += scritti;
        quanti -= scritti;
    }
    return true;
}

int collegaServer(const QString& percorso)
{
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un indirizzo {};
    indirizzo.sun_family = AF_UNIX;
    const QByteArray nome = percorso.toLocal8Bit();
    // The structure starts zeroed and its last byte is never written, so the path stays terminated
    // whatever its length.
    std::strncpy(indirizzo.sun_path, nome.constData(), sizeof(indirizzo.sun_path) - 1);
    if (::connect(server, reinterpret_cast<sockaddr*>(&indirizzo), sizeof(indirizzo)) != 0) {
        ::close(server);
        return -1;
    }
    return server;
}

} // namespace

ProxyInterrotto::ProxyInterrotto(const QString& socketServer, Taglio taglio)
    : m_socketServer(socketServer)
    , m_taglio(taglio)
{
    m_ascolto = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in indirizzo {};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lunghezza = sizeof(indirizzo);
    // The port is left at 0, so the system picks a free one, and getsockname then tells which.
    if (::bind(m_ascolto, reinterpret_cast<sockaddr*>(&indirizzo), sizeof(indirizzo)) != 0
        || ::listen(m_ascolto, 8) != 0
        || ::getsockname(m_ascolto, reinterpret_cast<sockaddr*>(&indirizzo), &lunghezza) != 0)
        throw std::runtime_error("proxy: impossibile ascoltare sul loopback");
    m_porta = ntohs(indirizzo.sin_port);
    m_accoglienza = std::thread([this] { accogli(); });
}

ProxyInterrotto::~ProxyInterrotto()
{
    // The order matters: stop the accepting thread first, so no more threads are added, then shut
    // the connections down to wake threads waiting in poll, join them and close. A thread that
    // registers its descriptors after the sweep finds m_fine set and never enters its loop.
    m_fine = true;
    ::shutdown(m_ascolto, SHUT_RDWR);
    m_accoglienza.join();
    {
        std::lock_guard blocco(m_mutex);
        for (int descrittore : m_descrittori)
            ::shutdown(descrittore, SHUT_RDWR);
    }
    for (std::thread& filo : m_fili)
        filo.join();
    for (int descrittore : m_descrittori)
        ::close(descrittore);
    ::close(m_ascolto);
}

void ProxyInterrotto::accogli()
{
    while (!m_fine) {
        const int cliente = ::accept(m_ascolto, nullptr, nullptr);
        if (cliente < 0)
            return;
        std::lock_guard blocco(m_mutex);
        m_fili.emplace_back([this, cliente] { inoltra(cliente); });
    }
}

// The first COMMIT seen, once.
bool ProxyInterrotto::daTagliare(const char* dati, long quanti)
{
    if (m_tagliato || !QByteArrayView(dati, quanti).contains("COMMIT"))
        return false;
    bool atteso = false;
    // Two connections may reach this point together; the exchange succeeds for one of them, so
    // only that one is cut.
    return m_tagliato.compare_exchange_strong(atteso, true);
}

void ProxyInterrotto::inoltra(int cliente)
{
    const int server = collegaServer(m_socketServer);
    {
        std::lock_guard blocco(m_mutex);
        m_descrittori.push_back(cliente);
        if (server >= 0)
            m_descrittori.push_back(server);
    }
    pollfd attesa[2] { { cliente, POLLIN, 0 }, { server, POLLIN, 0 } };
    char dati[65536];
    bool attendeRisposta = false;
    while (server >= 0 && !m_fine && ::poll(attesa, 2, -1) > 0) {
        if (attesa[0].revents) {
            const ssize_t letti = ::recv(cliente, dati, sizeof(dati), 0);
            if (letti <= 0)
                break;
            if (daTagliare(dati, letti)) {
                // Leaving here drops the data just read, so the server never receives the COMMIT.
                if (m_taglio == Taglio::PrimaDellaConferma)
                    break;
                // The COMMIT still goes on to the server; the next data coming back ends the
                // connection and is not forwarded.
                attendeRisposta = true;
            }
            if (!scriviTutto(server, dati, letti))
                break;
        }
        if (attesa[1].revents) {
            const ssize_t letti = ::recv(server, dati, sizeof(dati), 0);
            if (letti <= 0 || attendeRisposta)
                break;
            if (!scriviTutto(cliente, dati, letti))
                break;
        }
    }
    ::shutdown(cliente, SHUT_RDWR);
    // Only shut down, not closed: the number is still in m_descrittori, and closing it here would
    // let the system reuse it for another socket.
    if (server >= 0)
        ::shutdown(server, SHUT_RDWR);
}

} // namespace orvane::test

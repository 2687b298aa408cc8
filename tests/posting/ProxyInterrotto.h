#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::test {

// A TCP proxy on the loopback in front of the PostgreSQL server's Unix
// socket, which cuts the first connection that sends COMMIT: before the
// server gets it, or after the server has answered, the answer withheld.
// Every other connection, and every one after the cut, is passed through.
class ProxyInterrotto {
public:
    enum class Taglio { PrimaDellaConferma, DopoLaConferma };

    ProxyInterrotto(const QString& socketServer, Taglio taglio);
    ~ProxyInterrotto();
    ProxyInterrotto(const ProxyInterrotto&) = delete;
    ProxyInterrotto& operator=(const ProxyInterrotto&) = delete;

    int porta() const { return m_porta; }
    bool tagliato() const { return m_tagliato; }

private:
    void accogli();
    void inoltra(int cliente);
    bool daTagliare(const char* dati, long quanti);

    QString m_socketServer;
    Taglio m_taglio;
    int m_ascolto = -1;
    int m_porta = 0;
    std::atomic<bool> m_tagliato = false;
    std::atomic<bool> m_fine = false;
    std::mutex m_mutex;
    std::vector<int> m_descrittori;
    std::vector<std::thread> m_fili;
    std::thread m_accoglienza;
};

} // namespace orvane::test

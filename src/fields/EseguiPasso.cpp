/*
 * Calls the step and turns a StorageError into a message and false; other exceptions pass through
 * to the caller.
 */
#include "fields/EseguiPasso.h"

#include "archive/StorageError.h"
#include "suite/Messaggi.h"

namespace orvane {

bool EseguiPasso(const std::function<void()>& passo)
{
    try {
        passo();
        return true;
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
        return false;
    }
}

} // namespace orvane

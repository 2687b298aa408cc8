#pragma once

#include <QString>

namespace orvane {

// The main screen of a cash-desk program as its data module sees it: the
// header's displays and fields, the squaring, and the clearing at the end of
// a posting. The screen implements it, so the data module never includes the
// screen.
class SchermoRegistrazione {
public:
    virtual ~SchermoRegistrazione() = default;

    // As read from the agency record when the screen started.
    virtual int CassaOperativa() const = 0;
    virtual bool AggancioAbilitato() const = 0;

    // The header's "REG. NR." and "DEL" displays.
    virtual void MostraNumero(const QString& testo) = 0;
    virtual QString TestoNumero() const = 0;
    virtual void MostraData(const QString& testo) = 0;
    virtual QString TestoData() const = 0;

    // What the header's description and reason fields hold at this moment.
    virtual QString TestoDescrizione() const = 0;
    virtual QString TestoCausale() const = 0;

    // The amount still due; positive when money is missing.
    virtual double CalcolaSquadratura() = 0;

    // A new header row has just been started: the screen resets its own
    // markers (the modify flag, the reason-first flag).
    virtual void NuovaTestata() = 0;
    // A registration has been posted: the screen clears its display fields
    // (Vellor: the policy, with the squaring shown as 0; Rastin: squaring,
    // total, statement number, zone, agent and reason descriptions).
    virtual void PulisciCampi() = 0;
};

} // namespace orvane

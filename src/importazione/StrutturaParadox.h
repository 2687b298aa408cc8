#pragma once

#include <QString>

namespace orvane {

// Why a Paradox table file cannot be handed to pxlib, found from its own
// bytes before pxlib reads it; empty when it can. pxlib trusts the header
// and the chain of data blocks: a damaged one makes it loop for ever or
// read outside its buffers. The check reads no record. It bounds the
// header's figures by each other and by the file's length (block size,
// count of blocks, fields, names within the header), then follows the
// chain of data blocks from the first: every next block within the file,
// none met twice, each holding no more rows than a block can, and together
// the rows the header declares. The reason is an Italian phrase without the
// file's name. Reads the open file by descriptor with pread, so its offset
// is left as it was.
QString difettoStrutturaParadox(int descrittore);

// The phrases for a file that is no Paradox table and for a damaged one,
// shared with the reading that follows the check.
QString nonTabellaParadox();
QString fileDanneggiato(const QString& dettaglio);

} // namespace orvane

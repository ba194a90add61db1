#pragma once

#include <QString>

namespace sr5n {

// `address` with every password in it replaced by "***", for texts that
// leave the program (traces, the support file): the password of a URI's
// user part (postgresql://user:secret@host/db, rfc2217://u:p@box:2217), a
// password=... parameter of its query, and a password=... keyword of a
// libpq connection string. Everything else stays as it was.
QString WithoutPassword(const QString &address);

} // namespace sr5n

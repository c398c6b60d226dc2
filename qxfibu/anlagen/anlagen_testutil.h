// What the tests of the asset register share.
#pragma once

namespace qx::fibu::test {

// M-001 ("    1") as a plain asset: the demo's partial addition of 2024 and
// its split over two cost centres taken off the asset (their records
// blanked), for the cases worked out on the asset's own schedule.  Run
// before the register's tables are opened.
inline constexpr const char* kM001Schlicht =
    "opendbf('QXAFATZUGANG', 'TZDEMO'), TZDEMO->(DBSETORDER(0), DBEVAL({|| RLOCK(), TZDEMO->SNR := SPACE(5), "
    "DBUNLOCK()}, {|| SNR == '    1'})), closedbf('TZDEMO'), opendbf('QXAFAKST', 'KSDEMO'), "
    "KSDEMO->(DBSETORDER(0), DBEVAL({|| RLOCK(), KSDEMO->SNR := SPACE(5), DBUNLOCK()}, {|| SNR == '    1'})), "
    "closedbf('KSDEMO'), ";

}  // namespace qx::fibu::test

// Kill trials of the runs that change many lines.
//
// QX_TEST_KILL_AT_WRITE=<n> in a process's environment (read once, at the
// first write) makes the process end at once, with _Exit(137) and nothing
// flushed, just before the n-th write the table engine makes to a data,
// index or memo file.  A test runs the work in a child with each n in turn
// and then checks what the next run makes of the files left behind, as a
// kill -9 at that moment would leave them.  Unset or not a positive number:
// no effect beyond one counter increment per write.
#pragma once

namespace qx::table {

// Counts one write; ends the process when it is the one the variable names.
void beforeWrite();

}  // namespace qx::table

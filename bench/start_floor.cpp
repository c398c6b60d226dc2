// The floor under a program start: a C++ program that does nothing, linked
// with the system libraries qxeval loads (bench/start_peers.py builds it with
// the C++ runtime, libm, libgcc_s and libcrypt kept as needed).  What a
// start of qxeval costs beyond this program's start is our own start work:
// our libraries' loading and initialisers, the runtime's set-up and the
// catalogue.
int main() { return 0; }

/* A plain DBF reader, the peer of the table engine's scan in bench/peers.py.
 *   peers_reader sum FIELD file...      the sum of a numeric field over the
 *                                       live records of the files
 *   peers_reader csv F1,F2,... file...  those fields of every live record as
 *                                       comma-separated lines (blanks trimmed)
 * Records are read in blocks of 1 MiB; a number is read with strtod. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  int csv = strcmp(argv[1], "csv") == 0, want = 0, off[32], len[32];
  char names[32][12], *list = argv[2], *tok, buf[40], *block = malloc(1 << 20);
  for (tok = strtok(list, ","); tok && want < 32; tok = strtok(NULL, ",")) snprintf(names[want++], 12, "%s", tok);
  double total = 0;
  for (int a = 3; a < argc; ++a) {
    FILE* f = fopen(argv[a], "rb");
    unsigned char h[32], d[32];
    if (!f || fread(h, 1, 32, f) != 32) return 3;
    unsigned n = h[4] | h[5] << 8 | h[6] << 16 | (unsigned)h[7] << 24, hl = h[8] | h[9] << 8, rl = h[10] | h[11] << 8;
    for (int w = 0; w < want; ++w) off[w] = -1;
    for (int at = 1; fread(d, 1, 32, f) == 32 && d[0] != 0x0D; at += d[16])
      for (int w = 0; w < want; ++w)
        if (strncmp((char*)d, names[w], 11) == 0) off[w] = at, len[w] = d[16];
    for (int w = 0; w < want; ++w) if (off[w] < 0) return 4;
    fseek(f, hl, SEEK_SET);
    for (unsigned done = 0, per = (1u << 20) / rl; done < n;) {
      size_t got = fread(block, rl, n - done < per ? n - done : per, f);
      if (got == 0) break;
      for (size_t r = 0; r < got; ++r) {
        const char* rec = block + r * rl;
        if (rec[0] == '*') continue;
        for (int w = 0; w < want; ++w) {
          int s = off[w], e = off[w] + len[w];
          while (s < e && rec[s] == ' ') ++s;
          while (e > s && rec[e - 1] == ' ') --e;
          if (!csv) { memcpy(buf, rec + s, (size_t)(e - s)); buf[e - s] = 0; total += strtod(buf, NULL); }
          else printf(w + 1 < want ? "%.*s," : "%.*s\n", e - s, rec + s);
        }
      }
      done += (unsigned)got;
    }
    fclose(f);
  }
  if (!csv) printf("%.2f\n", total);
  return 0;
}

/* The spreadsheet output of a list as a user would write it with
 * libxlsxwriter: the rows of a dBase table (its text and number fields) into
 * one sheet as the accounting's list output lays it out: the field names as
 * bold heads in row 1, an empty row 2 (the list's data table begins with a
 * blank record), one row per record, a bold row of SUM formulas under the
 * number columns, the columns as wide as their longest text.
 *
 *   xlsx_peer TABLE.DBF OUT.xlsx
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xlsxwriter.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* f = fopen(argv[1], "rb");
  if (!f) return 1;
  unsigned char h[32];
  if (fread(h, 1, 32, f) != 32) return 1;
  const unsigned records = h[4] | h[5] << 8 | h[6] << 16 | (unsigned)h[7] << 24;
  const unsigned headLen = h[8] | h[9] << 8, recLen = h[10] | h[11] << 8;
  const int fields = (int)(headLen - 33) / 32;
  char names[64][12], types[64];
  int lens[64], offs[64], off = 1;
  for (int i = 0; i < fields && i < 64; ++i) {
    unsigned char d[32];
    if (fread(d, 1, 32, f) != 32) return 1;
    memcpy(names[i], d, 11);
    names[i][11] = 0;
    types[i] = (char)d[11];
    lens[i] = d[16];
    offs[i] = off;
    off += lens[i];
  }
  fseek(f, (long)headLen, SEEK_SET);
  lxw_workbook* wb = workbook_new(argv[2]);
  lxw_worksheet* ws = workbook_add_worksheet(wb, NULL);
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  double widths[64];
  for (int i = 0; i < fields; ++i) {
    worksheet_write_string(ws, 0, (lxw_col_t)i, names[i], bold);
    widths[i] = (double)strlen(names[i]);
  }
  char* rec = malloc(recLen);
  char text[256];
  lxw_row_t row = 2;
  for (unsigned r = 0; r < records && fread(rec, 1, recLen, f) == recLen; ++r) {
    if (rec[0] == '*') continue;
    for (int i = 0; i < fields; ++i) {
      int b = offs[i], e = offs[i] + lens[i];
      while (b < e && rec[b] == ' ') ++b;
      while (e > b && rec[e - 1] == ' ') --e;
      memcpy(text, rec + b, (size_t)(e - b));
      text[e - b] = 0;
      if (types[i] == 'N') {
        worksheet_write_number(ws, row, (lxw_col_t)i, atof(text), NULL);
      } else if (e > b) {
        worksheet_write_string(ws, row, (lxw_col_t)i, text, NULL);
      }
      if (e - b > widths[i]) widths[i] = e - b;
    }
    ++row;
  }
  for (int i = 0; i < fields; ++i) {
    if (types[i] == 'N') {
      char formula[64], col[4] = {0};
      lxw_col_to_name(col, (lxw_col_t)i, 0);
      snprintf(formula, sizeof formula, "=SUM(%s2:%s%u)", col, col, (unsigned)row);
      worksheet_write_formula(ws, row, (lxw_col_t)i, formula, bold);
    } else {
      worksheet_write_blank(ws, row, (lxw_col_t)i, bold);
    }
    worksheet_set_column(ws, (lxw_col_t)i, (lxw_col_t)i, widths[i] + 1, NULL);
  }
  free(rec);
  fclose(f);
  return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}

// The export's floor: reads rows from a CSV file (a header line, RFC 4180 quoting) and writes
// them to a workbook with libxlsxwriter in constant-memory mode, a number where a field reads
// as one and a string otherwise. Prints the milliseconds taken, reading included.
//   xlsxfromcsv rows.csv out.xlsx
#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A whole decimal number as written by the clients ("12", "-3.5"); anything else stays text.
static int is_number(const char *s, double *value)
{
    if (!*s)
        return 0;
    char *end = NULL;
    *value = strtod(s, &end);
    return *end == '\0' && (s[0] == '-' || (s[0] >= '0' && s[0] <= '9'));
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: xlsxfromcsv rows.csv out.xlsx\n");
        return 2;
    }
    const double start = now_ms();
    FILE *in = fopen(argv[1], "rb");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    lxw_workbook_options options = {.constant_memory = LXW_TRUE};
    lxw_workbook *book = workbook_new_opt(argv[2], &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, NULL);

    size_t capacity = 1 << 16, used = 0;
    char *field = malloc(capacity);
    lxw_row_t row = 0;
    lxw_col_t column = 0;
    int quoted = 0, c;
    for (;;) {
        c = getc(in);
        if (quoted) {
            if (c == '"') {
                const int next = getc(in);
                if (next == '"') {
                    field[used++] = '"';
                } else {
                    quoted = 0;
                    ungetc(next, in);
                }
            } else if (c == EOF) {
                break;
            } else {
                field[used++] = (char)c;
            }
        } else if (c == '"') {
            quoted = 1;
        } else if (c == ',' || c == '\n' || c == EOF) {
            if (c == EOF && used == 0 && column == 0)
                break;
            field[used] = '\0';
            if (used > 0 && field[used - 1] == '\r')
                field[--used] = '\0';
            double value;
            if (used == 0)
                ;
            else if (row > 0 && is_number(field, &value))
                worksheet_write_number(sheet, row, column, value, NULL);
            else
                worksheet_write_string(sheet, row, column, field, NULL);
            used = 0;
            if (c == ',') {
                ++column;
            } else {
                ++row;
                column = 0;
                if (c == EOF)
                    break;
            }
        } else {
            field[used++] = (char)c;
        }
        if (used + 2 >= capacity)
            field = realloc(field, capacity *= 2);
    }
    fclose(in);
    free(field);
    if (workbook_close(book) != LXW_NO_ERROR) {
        fprintf(stderr, "the workbook could not be written\n");
        return 1;
    }
    printf("%.0f\n", now_ms() - start);
    return 0;
}

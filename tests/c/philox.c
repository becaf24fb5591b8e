/* SPDX-License-Identifier: MIT */
/* The Philox source from C through <kalmir.h> alone: the known-answer file
 * tests/known_answers/philox.txt reproduced (each line's values drawn with
 * kalmir_philox_draw, kalmir_philox_fill and kalmir_philox_unit_draw_extended,
 * and the line written again in the file's own form; the generators' lines
 * with each generator's _philox draws and fills), then the statuses of
 * bad input, each leaving the engine and the replication as they were. A C11
 * program.
 *
 *   c_philox FILE */
#include <inttypes.h>
#include <kalmir.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void digest_add(uint64_t* digest, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        *digest ^= (value >> (8 * i)) & 0xFFu;
        *digest *= UINT64_C(0x100000001B3);
    }
}

static int failures = 0;

static void check(kalmir_status status, const char* what) {
    if (status != KALMIR_OK) {
        fprintf(stderr, "c_philox: %s: %s\n", what, kalmir_status_text(status));
        exit(1);
    }
}

/* "w0,w1,...": count words, low first. */
static int read_words(const char* text, uint64_t* words, int count) {
    char* end = NULL;
    for (int i = 0; i < count; ++i) {
        words[i] = strtoull(text, &end, 10);
        if (end == text || *end != (i + 1 < count ? ',' : '\0')) return 0;
        text = end + 1;
    }
    return 1;
}

static void words_text(char* out, size_t size, const uint64_t* words, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at += (size_t)snprintf(out + at, size - at, "%s%" PRIu64, i > 0 ? "," : "", words[i]);
    }
}

/* One line of the file made again: the values of its engine, drawn one by
 * one for the first half and by a fill for the rest. */
static void line_again(const char* line, char* out, size_t size) {
    char way[16], key_text[64], counter_text[128];
    unsigned long long skip = 0;
    size_t count = 0;
    uint64_t key[2], counter[4];
    if (sscanf(line, "%15s key=%63s counter=%127s skip=%llu count=%zu", way, key_text, counter_text, &skip,
               &count) != 5 ||
        !read_words(key_text, key, 2) || !read_words(counter_text, counter, 4) || count == 0) {
        snprintf(out, size, "(not understood)");
        return;
    }
    const int unit = strcmp(way, "unit_draw") == 0;
    kalmir_philox engine;
    check(kalmir_philox_seed_key(&engine, key, counter), "seed");
    check(kalmir_philox_discard(&engine, skip), "discard");
    uint64_t digest = UINT64_C(0xCBF29CE484222325);
    char first[32] = "", last[32] = "";
    uint64_t* values = malloc(count * sizeof *values);
    if (values == NULL) exit(1);
    if (!unit) {
        for (size_t i = 0; i < count / 2; ++i) check(kalmir_philox_draw(&engine, &values[i]), "draw");
        check(kalmir_philox_fill(&engine, values + count / 2, count - count / 2), "fill");
    }
    for (size_t i = 0; i < count; ++i) {
        char text[32];
        if (unit) {
            kalmir_extended x;
            check(kalmir_philox_unit_draw_extended(&engine, &x), "unit draw");
            digest_add(&digest, x.sign_exponent, 2);
            digest_add(&digest, x.significand, 8);
            snprintf(text, sizeof text, "%04x:%016" PRIx64, (unsigned)x.sign_exponent, x.significand);
        } else {
            digest_add(&digest, values[i], 8);
            snprintf(text, sizeof text, "%016" PRIx64, values[i]);
        }
        if (i == 0) strcpy(first, text);
        if (i + 1 == count) strcpy(last, text);
    }
    free(values);
    char end[128];
    words_text(end, sizeof end, engine.counter, 4);
    snprintf(out, size,
             "%s key=%s counter=%s skip=%llu count=%zu first=%s last=%s digest=%016" PRIx64 " end=%s/%u", way,
             key_text, counter_text, skip, count, first, last, digest, end, (unsigned)engine.position);
}

/* A generator's line of the file made again: its variates from the line's
 * engine, drawn one at a time as extended values (next) or filled as float
 * (fill) or double (fill64) through the generator's _philox functions. */
typedef struct {
    kalmir_uniform uniform;
    kalmir_exponential exponential;
    kalmir_normal normal;
    kalmir_erlang erlang;
    kalmir_constant constant;
    char which; /* u, e, n, l or c */
} generator;

static int generator_of(const char* name, generator* g) {
    float p1 = 0, p2 = 0;
    int order = 0;
    if (sscanf(name, "uniform(%f,%f)", &p1, &p2) == 2) {
        g->which = 'u';
        return kalmir_uniform_set(&g->uniform, p1, p2) == KALMIR_OK;
    }
    if (sscanf(name, "exponential(%f)", &p1) == 1) {
        g->which = 'e';
        return kalmir_exponential_set(&g->exponential, p1) == KALMIR_OK;
    }
    if (sscanf(name, "normal(%f,%f)", &p1, &p2) == 2) {
        g->which = 'n';
        return kalmir_normal_set(&g->normal, p1, p2) == KALMIR_OK;
    }
    if (sscanf(name, "erlang(%f,%d)", &p1, &order) == 2) {
        g->which = 'l';
        return kalmir_erlang_set(&g->erlang, p1, (int16_t)order) == KALMIR_OK;
    }
    if (sscanf(name, "constant(%f)", &p1) == 1) {
        g->which = 'c';
        return kalmir_constant_set(&g->constant, p1) == KALMIR_OK;
    }
    return 0;
}

static kalmir_status draw_extended(const generator* g, kalmir_philox* e, kalmir_extended* x) {
    switch (g->which) {
    case 'u': return kalmir_uniform_draw_philox_extended(&g->uniform, e, x);
    case 'e': return kalmir_exponential_draw_philox_extended(&g->exponential, e, x);
    case 'n': return kalmir_normal_draw_philox_extended(&g->normal, e, x);
    case 'l': return kalmir_erlang_draw_philox_extended(&g->erlang, e, x);
    default: return kalmir_constant_draw_philox_extended(&g->constant, e, x);
    }
}

static kalmir_status fill_float(const generator* g, kalmir_philox* e, float* v, size_t n) {
    switch (g->which) {
    case 'u': return kalmir_uniform_fill_philox_float(&g->uniform, e, v, n);
    case 'e': return kalmir_exponential_fill_philox_float(&g->exponential, e, v, n);
    case 'n': return kalmir_normal_fill_philox_float(&g->normal, e, v, n);
    case 'l': return kalmir_erlang_fill_philox_float(&g->erlang, e, v, n);
    default: return kalmir_constant_fill_philox_float(&g->constant, e, v, n);
    }
}

static kalmir_status fill_double(const generator* g, kalmir_philox* e, double* v, size_t n) {
    switch (g->which) {
    case 'u': return kalmir_uniform_fill_philox_double(&g->uniform, e, v, n);
    case 'e': return kalmir_exponential_fill_philox_double(&g->exponential, e, v, n);
    case 'n': return kalmir_normal_fill_philox_double(&g->normal, e, v, n);
    case 'l': return kalmir_erlang_fill_philox_double(&g->erlang, e, v, n);
    default: return kalmir_constant_fill_philox_double(&g->constant, e, v, n);
    }
}

static void variate_line_again(const char* line, char* out, size_t size) {
    char way[16], name[32], key_text[64], counter_text[128];
    unsigned long long skip = 0;
    size_t count = 0;
    uint64_t key[2], counter[4];
    generator g;
    if (sscanf(line, "%15s %31s key=%63s counter=%127s skip=%llu count=%zu", way, name, key_text,
               counter_text, &skip, &count) != 6 ||
        !read_words(key_text, key, 2) || !read_words(counter_text, counter, 4) || count == 0 ||
        !generator_of(name, &g)) {
        snprintf(out, size, "(not understood)");
        return;
    }
    const int next = strcmp(way, "next") == 0, floats = strcmp(way, "fill") == 0;
    kalmir_philox engine;
    check(kalmir_philox_seed_key(&engine, key, counter), "seed");
    check(kalmir_philox_discard(&engine, skip), "discard");
    float* f = malloc(count * sizeof *f);
    double* d = malloc(count * sizeof *d);
    if (f == NULL || d == NULL) exit(1);
    if (floats) check(fill_float(&g, &engine, f, count), "fill");
    if (!next && !floats) check(fill_double(&g, &engine, d, count), "fill");
    uint64_t digest = UINT64_C(0xCBF29CE484222325);
    char first[32] = "", last[32] = "";
    for (size_t i = 0; i < count; ++i) {
        char text[32];
        if (next) {
            kalmir_extended x;
            check(draw_extended(&g, &engine, &x), "draw");
            digest_add(&digest, x.sign_exponent, 2);
            digest_add(&digest, x.significand, 8);
            snprintf(text, sizeof text, "%04x:%016" PRIx64, (unsigned)x.sign_exponent, x.significand);
        } else if (floats) {
            uint32_t bits;
            memcpy(&bits, &f[i], sizeof bits);
            digest_add(&digest, bits, 4);
            snprintf(text, sizeof text, "%08" PRIx32, bits);
        } else {
            uint64_t bits;
            memcpy(&bits, &d[i], sizeof bits);
            digest_add(&digest, bits, 8);
            snprintf(text, sizeof text, "%016" PRIx64, bits);
        }
        if (i == 0) strcpy(first, text);
        if (i + 1 == count) strcpy(last, text);
    }
    free(f);
    free(d);
    char end[128];
    words_text(end, sizeof end, engine.counter, 4);
    snprintf(out, size,
             "%s %s key=%s counter=%s skip=%llu count=%zu first=%s last=%s digest=%016" PRIx64 " end=%s/%u",
             way, name, key_text, counter_text, skip, count, first, last, digest, end,
             (unsigned)engine.position);
}

/* What a refused call may not touch. */
static kalmir_philox engine, other_key, behind, bad_position;
static kalmir_philox_replication replication, spent;
static uint64_t value, distance;
static kalmir_extended wide;
static char text[KALMIR_PHILOX_TEXT_SIZE];
static size_t length;
static const uint64_t key[2] = {7, 8};

static void set_up(void) {
    memset(text, 'X', sizeof text);
    check(kalmir_philox_seed(&engine, 42), "seed");
    check(kalmir_philox_draw(&engine, &value), "draw");
    check(kalmir_philox_seed(&other_key, 43), "seed");
    behind = engine;
    check(kalmir_philox_seed(&behind, 42), "seed");
    check(kalmir_philox_discard(&engine, 10), "discard");
    bad_position = engine;
    bad_position.position = 0;
    check(kalmir_philox_replication_start(&replication, key, 3, 100), "start");
    check(kalmir_philox_replication_start(&spent, key, 3, 2), "start");
    check(kalmir_philox_replication_draw(&spent, &value), "draw");
    check(kalmir_philox_replication_draw(&spent, &value), "draw");
}

typedef kalmir_status (*call)(void);
static kalmir_status seed_null(void) {
    return kalmir_philox_seed(NULL, 1);
}
static kalmir_status seed_key_null(void) {
    return kalmir_philox_seed_key(&engine, NULL, NULL);
}
static kalmir_status draw_null_value(void) {
    return kalmir_philox_draw(&engine, NULL);
}
static kalmir_status draw_position_0(void) {
    return kalmir_philox_draw(&bad_position, &value);
}
static kalmir_status draw_position_5(void) {
    bad_position.position = 5;
    const kalmir_status status = kalmir_philox_draw(&bad_position, &value);
    bad_position.position = 0;
    return status;
}
static kalmir_status fill_null_values(void) {
    return kalmir_philox_fill(&engine, NULL, 3);
}
static kalmir_status unit_null_value(void) {
    return kalmir_philox_unit_draw_extended(&engine, NULL);
}
static kalmir_status unit_position_0(void) {
    return kalmir_philox_unit_draw_extended(&bad_position, &wide);
}
static kalmir_status discard_null(void) {
    return kalmir_philox_discard(NULL, 3);
}
static kalmir_status distance_other_key(void) {
    return kalmir_philox_distance(&engine, &other_key, &distance);
}
static kalmir_status distance_behind(void) {
    return kalmir_philox_distance(&behind, &engine, &distance);
}
static kalmir_status distance_null(void) {
    return kalmir_philox_distance(&engine, &behind, NULL);
}
static kalmir_status text_short(void) {
    return kalmir_philox_text(&engine, text, 10, &length);
}
static kalmir_status text_position_0(void) {
    return kalmir_philox_text(&bad_position, text, sizeof text, &length);
}
static kalmir_status read_position_0(void) {
    return kalmir_philox_read_text(&engine, "1 2 3 4 5 6 0");
}
static kalmir_status read_six(void) {
    return kalmir_philox_read_text(&engine, "1 2 3 4 5 6");
}
static kalmir_status read_trailing(void) {
    return kalmir_philox_read_text(&engine, "1 2 3 4 5 6 1 x");
}
static kalmir_status read_2_to_64(void) {
    return kalmir_philox_read_text(&engine, "18446744073709551616 2 3 4 5 6 1");
}
static kalmir_status start_no_length(void) {
    return kalmir_philox_replication_start(&replication, key, 0, 0);
}
static kalmir_status start_null_key(void) {
    return kalmir_philox_replication_start(&replication, NULL, 0, 5);
}
static kalmir_status draw_spent(void) {
    return kalmir_philox_replication_draw(&spent, &value);
}
static kalmir_status draw_replication_null(void) {
    return kalmir_philox_replication_draw(&replication, NULL);
}

struct row {
    const char* what;
    kalmir_status expected;
    call run;
};

static const struct row rows[] = {
    {"seed of null", KALMIR_INVALID_ARGUMENT, seed_null},
    {"seed of a null key", KALMIR_INVALID_ARGUMENT, seed_key_null},
    {"draw into null", KALMIR_INVALID_ARGUMENT, draw_null_value},
    {"draw at position 0", KALMIR_INVALID_ARGUMENT, draw_position_0},
    {"draw at position 5", KALMIR_INVALID_ARGUMENT, draw_position_5},
    {"fill of null", KALMIR_INVALID_ARGUMENT, fill_null_values},
    {"unit draw into null", KALMIR_INVALID_ARGUMENT, unit_null_value},
    {"unit draw at position 0", KALMIR_INVALID_ARGUMENT, unit_position_0},
    {"discard of null", KALMIR_INVALID_ARGUMENT, discard_null},
    {"distance to another key", KALMIR_INVALID_ARGUMENT, distance_other_key},
    {"distance to an engine behind", KALMIR_INVALID_ARGUMENT, distance_behind},
    {"distance into null", KALMIR_INVALID_ARGUMENT, distance_null},
    {"text into 10 bytes", KALMIR_INVALID_ARGUMENT, text_short},
    {"text at position 0", KALMIR_INVALID_ARGUMENT, text_position_0},
    {"read of position 0", KALMIR_INVALID_ARGUMENT, read_position_0},
    {"read of six numbers", KALMIR_INVALID_ARGUMENT, read_six},
    {"read with a word after", KALMIR_INVALID_ARGUMENT, read_trailing},
    {"read of 2^64", KALMIR_INVALID_ARGUMENT, read_2_to_64},
    {"start of length 0", KALMIR_INVALID_ARGUMENT, start_no_length},
    {"start of a null key", KALMIR_INVALID_ARGUMENT, start_null_key},
    {"draw past the length", KALMIR_PAST_LENGTH, draw_spent},
    {"replication draw into null", KALMIR_INVALID_ARGUMENT, draw_replication_null},
};

static int same(const kalmir_philox* a, const kalmir_philox* b) {
    return memcmp(a->key, b->key, sizeof a->key) == 0 &&
           memcmp(a->counter, b->counter, sizeof a->counter) == 0 && a->position == b->position;
}

static int same_replication(const kalmir_philox_replication* a, const kalmir_philox_replication* b) {
    return same(&a->engine, &b->engine) && a->index == b->index && a->length == b->length &&
           a->used == b->used;
}

static void statuses(void) {
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        set_up();
        const kalmir_philox engine_before = engine, bad_before = bad_position;
        const kalmir_philox_replication replication_before = replication, spent_before = spent;
        char text_before[sizeof text];
        memcpy(text_before, text, sizeof text);
        const kalmir_status status = rows[i].run();
        if (status != rows[i].expected) {
            fprintf(stderr, "c_philox: %s: %s, expected %s\n", rows[i].what, kalmir_status_text(status),
                    kalmir_status_text(rows[i].expected));
            ++failures;
        }
        if (!same(&engine, &engine_before) || !same(&bad_position, &bad_before) ||
            !same_replication(&replication, &replication_before) ||
            !same_replication(&spent, &spent_before) || memcmp(text, text_before, sizeof text) != 0) {
            fprintf(stderr, "c_philox: %s changed what it refused\n", rows[i].what);
            ++failures;
        }
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: c_philox FILE\n", stderr);
        return 2;
    }
    FILE* file = fopen(argv[1], "r");
    if (file == NULL) {
        fprintf(stderr, "c_philox: cannot read %s\n", argv[1]);
        return 1;
    }
    char line[1024], again[1024];
    int lines = 0;
    while (fgets(line, sizeof line, file) != NULL) {
        line[strcspn(line, "\n")] = '\0';
        if (line[0] == '\0' || line[0] == '#') continue;
        ++lines;
        /* The source's own lines, then the generators' variates on it. */
        if (strncmp(line, "raw ", 4) == 0 || strncmp(line, "unit_draw ", 10) == 0) {
            line_again(line, again, sizeof again);
        } else {
            variate_line_again(line, again, sizeof again);
        }
        if (strcmp(line, again) != 0) {
            fprintf(stderr, "c_philox: the file has\n  %s\nC gives\n  %s\n", line, again);
            ++failures;
        }
    }
    fclose(file);
    if (lines == 0) {
        fputs("c_philox: no lines\n", stderr);
        ++failures;
    }
    statuses();
    return failures == 0 ? 0 : 1;
}

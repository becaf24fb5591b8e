/* SPDX-License-Identifier: MIT */
/* The known-answer file (tests/known_answers/generators.txt) reproduced from
 * C through <kalmir.h> alone: each line's draws made with the C interface from
 * the shared state at the line's seed, and the line written again in the
 * file's own form; every line must come out the same. A C11 program, built
 * against the install as a consumer (tests/consumer/checks.cmake) and in the tree
 * for each target that has a C compiler (tests/CMakeLists.txt).
 *
 *   c_known_answers FILE */
#include <inttypes.h>
#include <kalmir.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum kind { UNIFORM, EXPONENTIAL, NORMAL, ERLANG, CONSTANT };

struct generator {
    enum kind kind;
    kalmir_uniform uniform;
    kalmir_exponential exponential;
    kalmir_normal normal;
    kalmir_erlang erlang;
    kalmir_constant constant;
};

/* FNV-1a 64 fed the value's bytes, the most significant first. */
static void digest_add(uint64_t* digest, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        *digest ^= (value >> (8 * i)) & 0xFFu;
        *digest *= UINT64_C(0x100000001B3);
    }
}

static void check(kalmir_status status, const char* what) {
    if (status != KALMIR_OK) {
        fprintf(stderr, "c_known_answers: %s: %s\n", what, kalmir_status_text(status));
        exit(1);
    }
}

/* A unit draw, exact in double, as the x87 holds it: a positive normal value. */
static kalmir_extended extended_of_unit(double value) {
    int exponent = 0;
    const double fraction = frexp(value, &exponent); /* [0.5, 1) */
    kalmir_extended bits;
    bits.sign_exponent = (uint16_t)(exponent - 1 + 16383);
    bits.significand = (uint64_t)ldexp(fraction, 64);
    return bits;
}

static kalmir_extended draw_extended(const struct generator* g) {
    kalmir_extended x = {0, 0};
    kalmir_status status = KALMIR_INVALID_ARGUMENT;
    switch (g->kind) {
    case UNIFORM: status = kalmir_uniform_draw_shared_extended(&g->uniform, &x); break;
    case EXPONENTIAL: status = kalmir_exponential_draw_shared_extended(&g->exponential, &x); break;
    case NORMAL: status = kalmir_normal_draw_shared_extended(&g->normal, &x); break;
    case ERLANG: status = kalmir_erlang_draw_shared_extended(&g->erlang, &x); break;
    case CONSTANT: status = kalmir_constant_draw_shared_extended(&g->constant, &x); break;
    }
    check(status, "a draw");
    return x;
}

static void fill_float(const struct generator* g, float* values, size_t count) {
    kalmir_status status = KALMIR_INVALID_ARGUMENT;
    switch (g->kind) {
    case UNIFORM: status = kalmir_uniform_fill_shared_float(&g->uniform, values, count); break;
    case EXPONENTIAL: status = kalmir_exponential_fill_shared_float(&g->exponential, values, count); break;
    case NORMAL: status = kalmir_normal_fill_shared_float(&g->normal, values, count); break;
    case ERLANG: status = kalmir_erlang_fill_shared_float(&g->erlang, values, count); break;
    case CONSTANT: status = kalmir_constant_fill_shared_float(&g->constant, values, count); break;
    }
    check(status, "a fill");
}

/* The generator of a line's name and parameters; 0 where the name is none. */
static int generator_of(const char* name, const char* parameters, struct generator* g) {
    char* end = NULL;
    const float first = strtof(parameters, &end);
    const float second = *end == ',' ? strtof(end + 1, NULL) : 0.0f;
    if (strcmp(name, "uniform") == 0) {
        g->kind = UNIFORM;
        check(kalmir_uniform_set(&g->uniform, first, second), "uniform");
    } else if (strcmp(name, "exponential") == 0) {
        g->kind = EXPONENTIAL;
        check(kalmir_exponential_set(&g->exponential, first), "exponential");
    } else if (strcmp(name, "normal") == 0) {
        g->kind = NORMAL;
        check(kalmir_normal_set(&g->normal, first, second), "normal");
    } else if (strcmp(name, "erlang") == 0) {
        g->kind = ERLANG;
        check(kalmir_erlang_set(&g->erlang, first, (int16_t)second), "erlang");
    } else if (strcmp(name, "constant") == 0) {
        g->kind = CONSTANT;
        check(kalmir_constant_set(&g->constant, first), "constant");
    } else {
        return 0;
    }
    return 1;
}

static void text_of_extended(char* text, size_t size, kalmir_extended x) {
    snprintf(text, size, "%04" PRIx16 ":%016" PRIx64, x.sign_exponent, x.significand);
}

static uint32_t bits_of_float(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

/* The line the C interface gives for the way, head and seed of a line of the
 * file; 0 where the line is not understood. */
static int line_of(const char* line, char* out, size_t size) {
    char way[16], head[96] = "", name[32], parameters[48];
    uint32_t seed = 0;
    size_t count = 0;
    int used = 0;
    if (sscanf(line, "%15s %n", way, &used) != 1) return 0;
    const char* rest = line + used;
    if (strcmp(way, "next") == 0 || strcmp(way, "fill") == 0) {
        if (sscanf(rest, "%31[a-z](%47[^)]) %n", name, parameters, &used) != 2) return 0;
        snprintf(head, sizeof head, " %s(%s)", name, parameters);
        rest += used;
    }
    if (sscanf(rest, "seed=%" SCNu32 " count=%zu", &seed, &count) != 2 || count == 0) return 0;
    check(kalmir_shared_state_set(seed), "the seed");

    uint64_t digest = UINT64_C(0xCBF29CE484222325);
    char first[32] = "", last[32] = "";
    if (strcmp(way, "engine") == 0) {
        for (size_t i = 0; i < count; ++i) {
            uint32_t state;
            check(kalmir_shared_draw(&state), "a state");
            digest_add(&digest, state, 4);
            if (i == 0) snprintf(first, sizeof first, "%" PRIu32, state);
            if (i + 1 == count) snprintf(last, sizeof last, "%" PRIu32, state);
        }
    } else if (strcmp(way, "unit_draw") == 0) {
        for (size_t i = 0; i < count; ++i) {
            double u;
            check(kalmir_shared_unit_draw(&u), "a unit draw");
            const kalmir_extended x = extended_of_unit(u);
            digest_add(&digest, x.sign_exponent, 2);
            digest_add(&digest, x.significand, 8);
            if (i == 0) text_of_extended(first, sizeof first, x);
            if (i + 1 == count) text_of_extended(last, sizeof last, x);
        }
    } else {
        struct generator g;
        if (!generator_of(name, parameters, &g)) return 0;
        if (strcmp(way, "next") == 0) {
            for (size_t i = 0; i < count; ++i) {
                const kalmir_extended x = draw_extended(&g);
                digest_add(&digest, x.sign_exponent, 2);
                digest_add(&digest, x.significand, 8);
                if (i == 0) text_of_extended(first, sizeof first, x);
                if (i + 1 == count) text_of_extended(last, sizeof last, x);
            }
        } else {
            float* values = malloc(count * sizeof *values);
            if (values == NULL) return 0;
            fill_float(&g, values, count);
            for (size_t i = 0; i < count; ++i) digest_add(&digest, bits_of_float(values[i]), 4);
            snprintf(first, sizeof first, "%08" PRIx32, bits_of_float(values[0]));
            snprintf(last, sizeof last, "%08" PRIx32, bits_of_float(values[count - 1]));
            free(values);
        }
    }
    snprintf(out, size, "%s%s seed=%" PRIu32 " count=%zu first=%s last=%s digest=%016" PRIx64 " state=%" PRIu32,
             way, head, seed, count, first, last, digest, kalmir_shared_state());
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: c_known_answers FILE\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "r");
    if (file == NULL) {
        fprintf(stderr, "c_known_answers: cannot read %s\n", argv[1]);
        return 2;
    }
    char line[512], again[512];
    int lines = 0, differing = 0;
    while (fgets(line, sizeof line, file) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0' || line[0] == '#') continue;
        ++lines;
        if (!line_of(line, again, sizeof again)) {
            fprintf(stderr, "c_known_answers: line not understood: %s\n", line);
            ++differing;
        } else if (strcmp(line, again) != 0) {
            fprintf(stderr, "c_known_answers: the file has\n  %s\nthe C interface gives\n  %s\n", line, again);
            ++differing;
        }
    }
    fclose(file);
    if (lines == 0 || differing != 0) {
        fprintf(stderr, "c_known_answers: %d of %d lines differ\n", differing, lines);
        return 1;
    }
    printf("c_known_answers: all %d lines reproduced from C\n", lines);
    return 0;
}

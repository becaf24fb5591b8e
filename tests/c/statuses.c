/* SPDX-License-Identifier: MIT */
/* The statuses of the C interface, one row per bad input and function
 * family: each row's call must return its status and leave every engine,
 * replication, generator, buffer and the shared state as they were (a
 * fill's array aside, which a failing fill may have written). Then the
 * statuses' texts. A C11 program, built in the tree and against the install.
 */
#include <kalmir.h>
#include <stdio.h>
#include <string.h>

/* What a call may touch: all compared before and after it. */
struct fixture {
    /* The good engine, seeded with 42. Rows that spoil some other argument pass this one, so a
       call that advances it before it checks the rest is caught by the comparison in run_rows. */
    kalmir_engine engine;
    kalmir_engine zero_engine; /* state 0: not a valid state */
    kalmir_engine top_engine;  /* state 2^31 - 1: nor this */
    kalmir_replication replication;
    kalmir_replication spent;      /* used == length */
    kalmir_replication overspent;  /* used > length: invalid */
    kalmir_replication no_length;  /* length 0: invalid */
    kalmir_uniform uniform;
    kalmir_uniform reversed; /* lower > upper */
    kalmir_exponential exponential;
    kalmir_normal normal;
    kalmir_erlang erlang;
    kalmir_erlang erlang_order_0;
    kalmir_constant constant;
    /* Never assigned after the memset in set_up, so its value stays 0, the bad input of the
       constant rows. */
    kalmir_constant constant_0;
    /* Holds seven X's and a null before each row. The sizes passed with it in the too-short rows
       are 1, 2 and 6, all below 8, so a write just past the stated size still lands in this array
       and shows up in the comparison. */
    char text[8];
    /* A copy of the library's shared state as set_up left it, not the state itself: run_rows reads
       the live one again through kalmir_shared_state and compares it with this. */
    uint32_t shared;
};

/* The one fixture the rows work on. Rows that need another starting point copy a member into a
   static of their own and must check that copy themselves, since run_rows compares only this
   struct and the shared state. */
static struct fixture f;
static float floats[4];
static double doubles[4];
/* Valid places for results, from here to length. They lie outside the fixture, so run_rows does
   not compare them; they exist so that a row's one bad argument is the only reason for its status. */
static uint32_t state;
static double unit;
static uint64_t distance;
static float single;
static double twice;
static kalmir_extended wide;
static size_t length;

/* Rebuilds the whole fixture and the shared state from constants, so a row that changed something
   cannot spoil the next one. The good members go through the library's own set-up calls; the
   invalid ones are made by writing fields directly. */
static void set_up(void) {
    /* Must come first: zero_engine and constant_0 are not set below and owe their zeros to this,
       as do the fields of reversed that are not written. */
    memset(&f, 0, sizeof f);
    kalmir_engine_seed(&f.engine, 42);
    f.top_engine.state = 2147483647u;
    kalmir_replication_start(&f.replication, 1, 3, 100);
    /* Length 2, with used then set to 2 by hand. No draw is made, so the engine still stands at
       the replication's first state; the rows that copy spent and lower used rely on that. */
    kalmir_replication_start(&f.spent, 1, 3, 2);
    f.spent.used = 2;
    /* Differs from spent only in used, 3 against 2, so the two tell a replication that has run out
       from one that is invalid. */
    f.overspent = f.spent;
    f.overspent.used = 3;
    f.no_length = f.replication;
    f.no_length.length = 0;
    kalmir_uniform_set(&f.uniform, 2.0f, 10.0f);
    /* Written field by field, not through kalmir_uniform_set, so the bounds are surely 10 and 2
       when a draw sees them. */
    f.reversed.lower = 10.0f;
    f.reversed.upper = 2.0f;
    kalmir_exponential_set(&f.exponential, 10.0f);
    kalmir_normal_set(&f.normal, 10.0f, 2.0f);
    kalmir_erlang_set(&f.erlang, 10.0f, 2);
    f.erlang_order_0 = f.erlang;
    f.erlang_order_0.order = 0;
    kalmir_constant_set(&f.constant, 2.5f);
    memcpy(f.text, "XXXXXXX", 8);
    /* The shared state lives in the library, outside the memset, so it has to be put back here as
       well. Reading it back on the next line means no row depends on which state seed 7 gives. */
    kalmir_shared_state_seed(7);
    f.shared = kalmir_shared_state();
}

/* Takes no arguments: a row's function finds its inputs in the fixture or in literals, which lets
   one table hold calls of different signatures. */
typedef kalmir_status (*call)(void);
/* The two strings only name the row in a failure message; the verdict rests on expected and on
   what run returns and leaves behind. */
struct row {
    const char* family;
    const char* what;
    kalmir_status expected;
    call run;
};

/* Each row's call, one line each. */
#define ROW(family, what, expected, body) \
    {family, what, expected, body}
static kalmir_status engine_seed_null(void) { return kalmir_engine_seed(NULL, 1); }
static kalmir_status engine_draw_null(void) { return kalmir_engine_draw(NULL, &state); }
static kalmir_status engine_draw_null_value(void) { return kalmir_engine_draw(&f.engine, NULL); }
static kalmir_status engine_draw_zero(void) { return kalmir_engine_draw(&f.zero_engine, &state); }
static kalmir_status engine_draw_top(void) { return kalmir_engine_draw(&f.top_engine, &state); }
static kalmir_status engine_unit_null_value(void) { return kalmir_engine_unit_draw(&f.engine, NULL); }
static kalmir_status engine_unit_zero(void) { return kalmir_engine_unit_draw(&f.zero_engine, &unit); }
/* The count is 5, not 0, so there is real work to refuse. */
static kalmir_status engine_discard_null(void) { return kalmir_engine_discard(NULL, 5); }
static kalmir_status engine_discard_zero(void) { return kalmir_engine_discard(&f.zero_engine, 5); }
/* This row and the next put the null in each engine position in turn, and the third nulls the
   result instead, so each pointer is tested with the other two good. */
static kalmir_status distance_null_to(void) { return kalmir_engine_distance(NULL, &f.engine, &distance); }
static kalmir_status distance_null_from(void) { return kalmir_engine_distance(&f.engine, NULL, &distance); }
static kalmir_status distance_null_value(void) { return kalmir_engine_distance(&f.engine, &f.engine, NULL); }
static kalmir_status distance_zero(void) { return kalmir_engine_distance(&f.zero_engine, &f.engine, &distance); }
static kalmir_status text_null_engine(void) { return kalmir_engine_text(NULL, f.text, sizeof f.text, &length); }
/* A size of 11 is ample for "42", so the null pointer alone must cause the refusal. */
static kalmir_status text_null_buffer(void) { return kalmir_engine_text(&f.engine, NULL, 11, &length); }
static kalmir_status text_short(void) { return kalmir_engine_text(&f.engine, f.text, 1, &length); }
/* "42" takes 3 bytes with its null. Two bytes hold the digits but not the null, which a check of
   size against digits alone would let through. */
static kalmir_status text_no_room_for_null(void) { return kalmir_engine_text(&f.engine, f.text, 2, &length); }
static kalmir_status read_null_engine(void) { return kalmir_engine_read_text(NULL, "42"); }
static kalmir_status read_null_text(void) { return kalmir_engine_read_text(&f.engine, NULL); }
static kalmir_status read_empty(void) { return kalmir_engine_read_text(&f.engine, ""); }
static kalmir_status read_zero(void) { return kalmir_engine_read_text(&f.engine, "0"); }
/* 2147483647 is 2^31 - 1, the first number above the valid states, so the reader must check the
   range as well as the digits. */
static kalmir_status read_modulus(void) { return kalmir_engine_read_text(&f.engine, "2147483647"); }
static kalmir_status read_sign(void) { return kalmir_engine_read_text(&f.engine, "-5"); }
/* The text starts with a valid state. A reader that stops at the first non-digit would take 42 and
   succeed; the whole text has to be a number. The next row does the same with a space and a second
   number. */
static kalmir_status read_trailing(void) { return kalmir_engine_read_text(&f.engine, "42x"); }
static kalmir_status read_two(void) { return kalmir_engine_read_text(&f.engine, "42 43"); }
static kalmir_status replication_engine_null(void) { return kalmir_replication_engine(NULL, 1, 0, 10); }
static kalmir_status replication_engine_no_length(void) { return kalmir_replication_engine(&f.engine, 1, 0, 0); }
static kalmir_status replication_engine_past(void) {
    /* Replication 128 of length 2^24 would begin 128 * 2^24 = 2^31 draws in, more than the 2^31 -
       2 states there are. The arguments are well formed, so the status is past the period, not
       invalid argument. */
    return kalmir_replication_engine(&f.engine, 1, 128, UINT64_C(1) << 24);
}
/* Replication 0 begins at 0 whatever the length, so a check of the start alone would accept this.
   The end has to be judged too, and a length this close to the top of 64 bits leaves no room for
   careless sums: adding 1 to it gives 0. */
static kalmir_status replication_engine_huge(void) { return kalmir_replication_engine(&f.engine, 1, 0, UINT64_MAX); }
static kalmir_status start_null(void) { return kalmir_replication_start(NULL, 1, 0, 10); }
static kalmir_status start_no_length(void) { return kalmir_replication_start(&f.replication, 1, 0, 0); }
/* 2 * 1073741823 = 2147483646 = 2^31 - 2, so replications 0 and 1 use up the period exactly and
   number 2 would begin one whole period in. The good replication is the target, and it must keep
   its old contents. */
static kalmir_status start_past(void) { return kalmir_replication_start(&f.replication, 1, 2, 1073741823); }
static kalmir_status replication_draw_null(void) { return kalmir_replication_draw(NULL, &state); }
static kalmir_status replication_draw_null_value(void) { return kalmir_replication_draw(&f.replication, NULL); }
static kalmir_status replication_draw_spent(void) { return kalmir_replication_draw(&f.spent, &state); }
/* used is 3 of 2. A test for used >= length alone would answer past the length here, so the
   invalid case has to be told apart first. */
static kalmir_status replication_draw_overspent(void) { return kalmir_replication_draw(&f.overspent, &state); }
/* With used at 0, a length of 0 also makes used equal to length. It must still read as an invalid
   argument, not as a replication that has run out. */
static kalmir_status replication_draw_no_length(void) { return kalmir_replication_draw(&f.no_length, &state); }
static kalmir_status shared_set_0(void) { return kalmir_shared_state_set(0); }
static kalmir_status shared_set_modulus(void) { return kalmir_shared_state_set(2147483647u); }
/* 4294967294 is 2 * 2147483647 and still fits in 32 bits. Reduced modulo 2^31 - 1 it gives 0, so
   setting must refuse it, not reduce it. */
static kalmir_status shared_set_twice_modulus(void) { return kalmir_shared_state_set(4294967294u); }
/* The shared state must not advance for a draw that has nowhere to go; run_rows sees that by
   reading it again. */
static kalmir_status shared_draw_null(void) { return kalmir_shared_draw(NULL); }
static kalmir_status shared_unit_null(void) { return kalmir_shared_unit_draw(NULL); }
/* From here to the constant, the parameters are plausible ones, so only the null generator can
   bring the refusal. */
static kalmir_status uniform_set_null(void) { return kalmir_uniform_set(NULL, 1, 2); }
static kalmir_status exponential_set_null(void) { return kalmir_exponential_set(NULL, 1); }
static kalmir_status normal_set_null(void) { return kalmir_normal_set(NULL, 1, 2); }
static kalmir_status erlang_set_null(void) { return kalmir_erlang_set(NULL, 1, 2); }
static kalmir_status constant_set_null(void) { return kalmir_constant_set(NULL, 1); }
/* The draws: each bad input once per source, across the generators. */
static kalmir_status draw_null_generator(void) { return kalmir_exponential_draw_double(NULL, &f.engine, &twice); }
static kalmir_status draw_reversed(void) { return kalmir_uniform_draw_float(&f.reversed, &f.engine, &single); }
static kalmir_status draw_order_0(void) { return kalmir_erlang_draw_double(&f.erlang_order_0, &f.engine, &twice); }
static kalmir_status draw_constant_0(void) {
    return kalmir_constant_draw_extended(&f.constant_0, &f.engine, &wide);
}
static kalmir_status draw_null_engine(void) { return kalmir_normal_draw_double(&f.normal, NULL, &twice); }
static kalmir_status draw_zero_engine(void) { return kalmir_normal_draw_float(&f.normal, &f.zero_engine, &single); }
/* The generator and engine are both good, so the draw could go ahead but for the null. The engine
   has to be found unmoved afterwards, which means the value is checked before drawing. */
static kalmir_status draw_null_value(void) {
    return kalmir_normal_draw_extended(&f.normal, &f.engine, NULL);
}
static kalmir_status draw_replication_null(void) {
    return kalmir_exponential_draw_replication_double(&f.exponential, NULL, &twice);
}
static kalmir_status draw_replication_spent(void) {
    return kalmir_exponential_draw_replication_double(&f.exponential, &f.spent, &twice);
}
static kalmir_status draw_replication_normal_spent(void) {
    return kalmir_normal_draw_replication_float(&f.normal, &f.spent, &single);
}
/* The copy is outside the fixture, so the row checks it itself. With used at 1 of 2, one of the
   two draws could be made before the shortage is met; both used and the engine's state must be as
   if none had been. */
static kalmir_status draw_replication_erlang_one_short(void) {
    /* order 2 from one draw left */
    static kalmir_replication one_left;
    one_left = f.spent;
    one_left.used = 1;
    kalmir_status status = kalmir_erlang_draw_replication_double(&f.erlang, &one_left, &twice);
    /* Returning KALMIR_OK, which differs from the row's expected status, is how a changed copy
       fails the row. The message then reads "ok" without the note on changed state, because the
       fixture itself did not change. */
    if (one_left.used != 1 || one_left.engine.state != f.spent.engine.state) return KALMIR_OK;
    return status;
}
static kalmir_status draw_replication_overspent(void) {
    return kalmir_uniform_draw_replication_extended(&f.uniform, &f.overspent, &wide);
}
/* The replication is good and has draws left, so the status must come from the generator's order. */
static kalmir_status draw_replication_order_0(void) {
    return kalmir_erlang_draw_replication_float(&f.erlang_order_0, &f.replication, &single);
}
static kalmir_status draw_shared_null_value(void) { return kalmir_uniform_draw_shared_double(&f.uniform, NULL); }
static kalmir_status draw_shared_constant_0(void) {
    return kalmir_constant_draw_shared_float(&f.constant_0, &single);
}
static kalmir_status fill_null_values(void) { return kalmir_normal_fill_double(&f.normal, &f.engine, NULL, 4); }
static kalmir_status fill_zero_engine(void) {
    return kalmir_exponential_fill_float(&f.exponential, &f.zero_engine, floats, 4);
}
static kalmir_status fill_reversed(void) { return kalmir_uniform_fill_double(&f.reversed, &f.engine, doubles, 4); }
/* The copy has used 0 of length 2, and the fill asks for 4. Even if two draws are made before the
   end is found, the replication must be put back to used 0 and its first state. The floats may
   keep what was written. */
static kalmir_status fill_replication_past(void) {
    /* two of the four from the two draws left, then past the length */
    static kalmir_replication two_left;
    two_left = f.spent;
    two_left.used = 0;
    kalmir_status status = kalmir_uniform_fill_replication_float(&f.uniform, &two_left, floats, 4);
    if (two_left.used != 0 || two_left.engine.state != f.spent.engine.state) return KALMIR_OK;
    return status;
}
/* Two draws may be enough for a first value, so this too can fail part of the way through. The
   replication must end where it began, as in the uniform row above, and a changed copy again
   returns KALMIR_OK to fail the row. */
static kalmir_status fill_replication_normal_past(void) {
    /* four normal values take at least eight draws: two are left */
    static kalmir_replication two_left;
    two_left = f.spent;
    two_left.used = 0;
    kalmir_status status = kalmir_normal_fill_replication_double(&f.normal, &two_left, doubles, 4);
    if (two_left.used != 0 || two_left.engine.state != f.spent.engine.state) return KALMIR_OK;
    return status;
}
static kalmir_status fill_replication_null(void) {
    return kalmir_erlang_fill_replication_double(&f.erlang, NULL, doubles, 4);
}
/* A count of 1 means there is a value to write, so the null array cannot pass as an empty fill. */
static kalmir_status fill_shared_null_values(void) { return kalmir_constant_fill_shared_float(&f.constant, NULL, 1); }
static kalmir_status fill_shared_order_0(void) {
    return kalmir_erlang_fill_shared_double(&f.erlang_order_0, doubles, 4);
}
static kalmir_status integer_text_null(void) { return kalmir_integer_text(5, NULL, 8, &length); }
/* "-12345" is six characters with its sign and seven bytes with its null, so 6 is one byte short. */
static kalmir_status integer_text_short(void) { return kalmir_integer_text(-12345, f.text, 6, &length); }
static kalmir_status real_text_null(void) { return kalmir_real_text(1.5, NULL, 8, &length); }
/* "117.58" is six characters counting the point, so it too misses by the null alone. */
static kalmir_status real_text_short(void) { return kalmir_real_text(117.58, f.text, 6, &length); }
static kalmir_status real_text_extended_short(void) {
    /* The number 10 in the 80-bit extended format: the significand 0xA000000000000000 is 1.25, its
       top bit being the integer 1, and the exponent 0x4002 less the bias 0x3FFF is 3, so 1.25 *
       2^3 = 10. "10" needs 3 bytes with its null, and the call offers 2. */
    const kalmir_extended ten = {UINT64_C(0xA000000000000000), 0x4002};
    return kalmir_real_text_extended(ten, f.text, 2, &length);
}

/* A new case needs a function above and a row here; run_rows takes the count from the array's
   size. The order carries no meaning, since the fixture is rebuilt before each row. */
static const struct row rows[] = {
    ROW("engine", "seed of a null engine", KALMIR_INVALID_ARGUMENT, engine_seed_null),
    ROW("engine", "draw of a null engine", KALMIR_INVALID_ARGUMENT, engine_draw_null),
    ROW("engine", "draw to a null value", KALMIR_INVALID_ARGUMENT, engine_draw_null_value),
    ROW("engine", "draw of state 0", KALMIR_INVALID_ARGUMENT, engine_draw_zero),
    ROW("engine", "draw of state 2^31 - 1", KALMIR_INVALID_ARGUMENT, engine_draw_top),
    ROW("engine", "unit draw to a null value", KALMIR_INVALID_ARGUMENT, engine_unit_null_value),
    ROW("engine", "unit draw of state 0", KALMIR_INVALID_ARGUMENT, engine_unit_zero),
    ROW("engine", "discard of a null engine", KALMIR_INVALID_ARGUMENT, engine_discard_null),
    ROW("engine", "discard of state 0", KALMIR_INVALID_ARGUMENT, engine_discard_zero),
    ROW("engine", "distance to a null engine", KALMIR_INVALID_ARGUMENT, distance_null_to),
    ROW("engine", "distance from a null engine", KALMIR_INVALID_ARGUMENT, distance_null_from),
    ROW("engine", "distance to a null value", KALMIR_INVALID_ARGUMENT, distance_null_value),
    ROW("engine", "distance of state 0", KALMIR_INVALID_ARGUMENT, distance_zero),
    ROW("engine text", "of a null engine", KALMIR_INVALID_ARGUMENT, text_null_engine),
    ROW("engine text", "into a null buffer", KALMIR_INVALID_ARGUMENT, text_null_buffer),
    ROW("engine text", "\"42\" into 1 byte", KALMIR_INVALID_ARGUMENT, text_short),
    ROW("engine text", "\"42\" into 2 bytes", KALMIR_INVALID_ARGUMENT, text_no_room_for_null),
    ROW("engine text", "read into a null engine", KALMIR_INVALID_ARGUMENT, read_null_engine),
    ROW("engine text", "read of a null text", KALMIR_INVALID_ARGUMENT, read_null_text),
    ROW("engine text", "read of \"\"", KALMIR_INVALID_ARGUMENT, read_empty),
    ROW("engine text", "read of \"0\"", KALMIR_INVALID_ARGUMENT, read_zero),
    ROW("engine text", "read of \"2147483647\"", KALMIR_INVALID_ARGUMENT, read_modulus),
    ROW("engine text", "read of \"-5\"", KALMIR_INVALID_ARGUMENT, read_sign),
    ROW("engine text", "read of \"42x\"", KALMIR_INVALID_ARGUMENT, read_trailing),
    ROW("engine text", "read of \"42 43\"", KALMIR_INVALID_ARGUMENT, read_two),
    ROW("replication engine", "into a null engine", KALMIR_INVALID_ARGUMENT, replication_engine_null),
    ROW("replication engine", "of length 0", KALMIR_INVALID_ARGUMENT, replication_engine_no_length),
    ROW("replication engine", "128 of 2^24", KALMIR_PAST_PERIOD, replication_engine_past),
    ROW("replication engine", "of length 2^64 - 1", KALMIR_PAST_PERIOD, replication_engine_huge),
    ROW("replication", "start of a null one", KALMIR_INVALID_ARGUMENT, start_null),
    ROW("replication", "start of length 0", KALMIR_INVALID_ARGUMENT, start_no_length),
    ROW("replication", "start past the period", KALMIR_PAST_PERIOD, start_past),
    ROW("replication", "draw of a null one", KALMIR_INVALID_ARGUMENT, replication_draw_null),
    ROW("replication", "draw to a null value", KALMIR_INVALID_ARGUMENT, replication_draw_null_value),
    ROW("replication", "draw past its length", KALMIR_PAST_LENGTH, replication_draw_spent),
    ROW("replication", "draw of used > length", KALMIR_INVALID_ARGUMENT, replication_draw_overspent),
    ROW("replication", "draw of length 0", KALMIR_INVALID_ARGUMENT, replication_draw_no_length),
    ROW("shared state", "set to 0", KALMIR_INVALID_ARGUMENT, shared_set_0),
    ROW("shared state", "set to 2^31 - 1", KALMIR_INVALID_ARGUMENT, shared_set_modulus),
    ROW("shared state", "set to 2^32 - 2", KALMIR_INVALID_ARGUMENT, shared_set_twice_modulus),
    ROW("shared state", "draw to a null value", KALMIR_INVALID_ARGUMENT, shared_draw_null),
    ROW("shared state", "unit draw to a null value", KALMIR_INVALID_ARGUMENT, shared_unit_null),
    ROW("generator set-up", "uniform, null", KALMIR_INVALID_ARGUMENT, uniform_set_null),
    ROW("generator set-up", "exponential, null", KALMIR_INVALID_ARGUMENT, exponential_set_null),
    ROW("generator set-up", "normal, null", KALMIR_INVALID_ARGUMENT, normal_set_null),
    ROW("generator set-up", "erlang, null", KALMIR_INVALID_ARGUMENT, erlang_set_null),
    ROW("generator set-up", "constant, null", KALMIR_INVALID_ARGUMENT, constant_set_null),
    ROW("draw", "a null generator", KALMIR_INVALID_ARGUMENT, draw_null_generator),
    ROW("draw", "uniform lower > upper", KALMIR_INVALID_ARGUMENT, draw_reversed),
    ROW("draw", "erlang order 0", KALMIR_INVALID_ARGUMENT, draw_order_0),
    ROW("draw", "constant value 0", KALMIR_INVALID_ARGUMENT, draw_constant_0),
    ROW("draw", "a null engine", KALMIR_INVALID_ARGUMENT, draw_null_engine),
    ROW("draw", "an engine of state 0", KALMIR_INVALID_ARGUMENT, draw_zero_engine),
    ROW("draw", "to a null value", KALMIR_INVALID_ARGUMENT, draw_null_value),
    ROW("draw from a replication", "a null replication", KALMIR_INVALID_ARGUMENT, draw_replication_null),
    ROW("draw from a replication", "exponential past its length", KALMIR_PAST_LENGTH, draw_replication_spent),
    ROW("draw from a replication", "normal past its length", KALMIR_PAST_LENGTH, draw_replication_normal_spent),
    ROW("draw from a replication", "erlang order 2, one draw left", KALMIR_PAST_LENGTH,
        draw_replication_erlang_one_short),
    ROW("draw from a replication", "used > length", KALMIR_INVALID_ARGUMENT, draw_replication_overspent),
    ROW("draw from a replication", "erlang order 0", KALMIR_INVALID_ARGUMENT, draw_replication_order_0),
    ROW("draw from the shared state", "to a null value", KALMIR_INVALID_ARGUMENT, draw_shared_null_value),
    ROW("draw from the shared state", "constant value 0", KALMIR_INVALID_ARGUMENT, draw_shared_constant_0),
    ROW("fill", "null values, count 4", KALMIR_INVALID_ARGUMENT, fill_null_values),
    ROW("fill", "an engine of state 0", KALMIR_INVALID_ARGUMENT, fill_zero_engine),
    ROW("fill", "uniform lower > upper", KALMIR_INVALID_ARGUMENT, fill_reversed),
    ROW("fill from a replication", "4 from 2 draws left", KALMIR_PAST_LENGTH, fill_replication_past),
    ROW("fill from a replication", "4 normal values from 2 draws left", KALMIR_PAST_LENGTH,
        fill_replication_normal_past),
    ROW("fill from a replication", "a null replication", KALMIR_INVALID_ARGUMENT, fill_replication_null),
    ROW("fill from the shared state", "null values, count 1", KALMIR_INVALID_ARGUMENT, fill_shared_null_values),
    ROW("fill from the shared state", "erlang order 0", KALMIR_INVALID_ARGUMENT, fill_shared_order_0),
    ROW("number text", "integer into a null buffer", KALMIR_INVALID_ARGUMENT, integer_text_null),
    ROW("number text", "\"-12345\" into 6 bytes", KALMIR_INVALID_ARGUMENT, integer_text_short),
    ROW("number text", "real into a null buffer", KALMIR_INVALID_ARGUMENT, real_text_null),
    ROW("number text", "\"117.58\" into 6 bytes", KALMIR_INVALID_ARGUMENT, real_text_short),
    ROW("number text", "extended 10 into 2 bytes", KALMIR_INVALID_ARGUMENT, real_text_extended_short),
};

/* Runs the whole table even after a failure and returns how many rows failed, so one run reports
   them all. */
static int run_rows(void) {
    int failed = 0;
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        set_up();
        /* Taken after set_up and before the call, so it holds this row's starting point, the
           shared state's value included. */
        const struct fixture before = f;
        const kalmir_status status = rows[i].run();
        /* Two checks are needed: the bytes of the fixture, and the live shared state, which the
           fixture holds only as a copy. */
        const int unchanged = memcmp(&before, &f, sizeof f) == 0 && kalmir_shared_state() == before.shared;
        /* A right status with changed state fails as well. A row wrong in both ways counts once,
           and its message gives both. */
        if (status != rows[i].expected || !unchanged) {
            fprintf(stderr, "statuses: %s, %s: \"%s\" (expected \"%s\")%s\n", rows[i].family, rows[i].what,
                    kalmir_status_text(status), kalmir_status_text(rows[i].expected),
                    unchanged ? "" : ", and the state changed");
            ++failed;
        }
    }
    /* Printed on success too, to standard output, while the failures go to standard error. */
    printf("statuses: %zu rows, %d failed\n", sizeof rows / sizeof rows[0], failed);
    return failed;
}

/* Checks kalmir_status_text word for word, for the named statuses and for two numbers that are
   none of them, 5 and -1, which must give a text as well. It uses neither the fixture nor the
   shared state. */
static int run_texts(void) {
    static const struct {
        /* An int, so that the table can hold numbers that are not named statuses and print them
           with %d; the cast is made at the call. */
        int status;
        const char* text;
    } texts[] = {
        {KALMIR_OK, "ok"},
        {KALMIR_INVALID_ARGUMENT, "invalid argument"},
        {KALMIR_PAST_PERIOD, "past the period"},
        {KALMIR_PAST_LENGTH, "past the replication's length"},
        {KALMIR_OUT_OF_MEMORY, "out of memory"},
        {5, "unknown status"},
        {-1, "unknown status"},
    };
    int failed = 0;
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
        const char* text = kalmir_status_text((kalmir_status)texts[i].status);
        /* The null test must stay first: strcmp on a null pointer is undefined. A null text counts
           as a failure and is printed as "(null)". */
        if (text == NULL || strcmp(text, texts[i].text) != 0) {
            fprintf(stderr, "statuses: status %d reads \"%s\", not \"%s\"\n", texts[i].status,
                    text ? text : "(null)", texts[i].text);
            ++failed;
        }
    }
    return failed;
}

int main(void) {
    /* Adding the counts runs both parts whatever the first one finds. C does not fix which operand
       is evaluated first, which does no harm because the two share no state. */
    const int failed = run_rows() + run_texts();
    /* The count is folded to 0 or 1 because many systems keep only the low 8 bits of an exit
       status, where 256 failures would read as 0. */
    return failed == 0 ? 0 : 1;
}

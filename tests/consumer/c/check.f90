! SPDX-License-Identifier: MIT
! The C interface from Fortran 2008 through iso_c_binding: an engine's
! 10,000th state, the first variate of each generator from seed 1, and a
! replication's first draw, each written as the known-answer file writes it
! (an extended value as its x87 fields), for tests/consumer/fortran_lines.cmake to find
! in tests/known_answers/generators.txt.
module kalmir_binding
    use, intrinsic :: iso_c_binding
    implicit none

    integer(c_int), parameter :: KALMIR_OK = 0

    type, bind(c) :: kalmir_engine
        integer(c_int32_t) :: state   ! uint32_t; a state is below 2^31
    end type
    type, bind(c) :: kalmir_replication
        type(kalmir_engine) :: engine
        integer(c_int64_t) :: index, length, used
    end type
    type, bind(c) :: kalmir_extended
        integer(c_int64_t) :: significand
        integer(c_int16_t) :: sign_exponent
    end type
    type, bind(c) :: kalmir_uniform
        real(c_float) :: lower, upper
    end type
    type, bind(c) :: kalmir_exponential
        real(c_float) :: mean
    end type
    type, bind(c) :: kalmir_normal
        real(c_float) :: mean, std_dev
    end type
    type, bind(c) :: kalmir_erlang
        real(c_float) :: mean
        integer(c_int16_t) :: order
    end type
    type, bind(c) :: kalmir_constant
        real(c_float) :: value
    end type

    interface
        integer(c_int) function kalmir_engine_seed(engine, seed) bind(c)
            import :: c_int, c_int64_t, kalmir_engine
            type(kalmir_engine), intent(out) :: engine
            integer(c_int64_t), value :: seed
        end function
        integer(c_int) function kalmir_engine_discard(engine, count) bind(c)
            import :: c_int, c_int64_t, kalmir_engine
            type(kalmir_engine), intent(inout) :: engine
            integer(c_int64_t), value :: count
        end function
        integer(c_int) function kalmir_engine_draw(engine, value) bind(c)
            import :: c_int, c_int32_t, kalmir_engine
            type(kalmir_engine), intent(inout) :: engine
            integer(c_int32_t), intent(out) :: value
        end function
        integer(c_int) function kalmir_replication_start(replication, seed, index, length) bind(c)
            import :: c_int, c_int64_t, kalmir_replication
            type(kalmir_replication), intent(out) :: replication
            integer(c_int64_t), value :: seed, index, length
        end function
        integer(c_int) function kalmir_replication_draw(replication, value) bind(c)
            import :: c_int, c_int32_t, kalmir_replication
            type(kalmir_replication), intent(inout) :: replication
            integer(c_int32_t), intent(out) :: value
        end function
        integer(c_int) function kalmir_uniform_set(generator, first, second) bind(c)
            import :: c_int, c_float, kalmir_uniform
            type(kalmir_uniform), intent(out) :: generator
            real(c_float), value :: first, second
        end function
        integer(c_int) function kalmir_exponential_set(generator, mean) bind(c)
            import :: c_int, c_float, kalmir_exponential
            type(kalmir_exponential), intent(out) :: generator
            real(c_float), value :: mean
        end function
        integer(c_int) function kalmir_normal_set(generator, mean, std_dev) bind(c)
            import :: c_int, c_float, kalmir_normal
            type(kalmir_normal), intent(out) :: generator
            real(c_float), value :: mean, std_dev
        end function
        integer(c_int) function kalmir_erlang_set(generator, mean, order) bind(c)
            import :: c_int, c_float, c_int16_t, kalmir_erlang
            type(kalmir_erlang), intent(out) :: generator
            real(c_float), value :: mean
            integer(c_int16_t), value :: order
        end function
        integer(c_int) function kalmir_constant_set(generator, value) bind(c)
            import :: c_int, c_float, kalmir_constant
            type(kalmir_constant), intent(out) :: generator
            real(c_float), value :: value
        end function
        integer(c_int) function kalmir_uniform_draw_extended(generator, engine, value) bind(c)
            import :: c_int, kalmir_uniform, kalmir_engine, kalmir_extended
            type(kalmir_uniform), intent(in) :: generator
            type(kalmir_engine), intent(inout) :: engine
            type(kalmir_extended), intent(out) :: value
        end function
        integer(c_int) function kalmir_exponential_draw_extended(generator, engine, value) bind(c)
            import :: c_int, kalmir_exponential, kalmir_engine, kalmir_extended
            type(kalmir_exponential), intent(in) :: generator
            type(kalmir_engine), intent(inout) :: engine
            type(kalmir_extended), intent(out) :: value
        end function
        integer(c_int) function kalmir_normal_draw_extended(generator, engine, value) bind(c)
            import :: c_int, kalmir_normal, kalmir_engine, kalmir_extended
            type(kalmir_normal), intent(in) :: generator
            type(kalmir_engine), intent(inout) :: engine
            type(kalmir_extended), intent(out) :: value
        end function
        integer(c_int) function kalmir_erlang_draw_extended(generator, engine, value) bind(c)
            import :: c_int, kalmir_erlang, kalmir_engine, kalmir_extended
            type(kalmir_erlang), intent(in) :: generator
            type(kalmir_engine), intent(inout) :: engine
            type(kalmir_extended), intent(out) :: value
        end function
        integer(c_int) function kalmir_constant_draw_extended(generator, engine, value) bind(c)
            import :: c_int, kalmir_constant, kalmir_engine, kalmir_extended
            type(kalmir_constant), intent(in) :: generator
            type(kalmir_engine), intent(inout) :: engine
            type(kalmir_extended), intent(out) :: value
        end function
    end interface
end module

program check
    use kalmir_binding
    implicit none
    type(kalmir_engine) :: engine
    type(kalmir_replication) :: replication
    type(kalmir_extended) :: x
    type(kalmir_uniform) :: uniform
    type(kalmir_exponential) :: exponential
    type(kalmir_normal) :: normal
    type(kalmir_erlang) :: erlang
    type(kalmir_constant) :: constant
    integer(c_int32_t) :: state

    call ok(kalmir_engine_seed(engine, 1_c_int64_t))
    call ok(kalmir_engine_discard(engine, 9999_c_int64_t))
    call ok(kalmir_engine_draw(engine, state))
    write (*, '(a,i0)') 'engine seed=1 count=10000 state=', state

    call ok(kalmir_uniform_set(uniform, 0.0, 10000.0))
    call ok(kalmir_engine_seed(engine, 1_c_int64_t))
    call ok(kalmir_uniform_draw_extended(uniform, engine, x))
    call show('uniform(0,10000)', x)
    call ok(kalmir_exponential_set(exponential, 10.0))
    call ok(kalmir_engine_seed(engine, 1_c_int64_t))
    call ok(kalmir_exponential_draw_extended(exponential, engine, x))
    call show('exponential(10)', x)
    call ok(kalmir_normal_set(normal, 10.0, 2.0))
    call ok(kalmir_engine_seed(engine, 1_c_int64_t))
    call ok(kalmir_normal_draw_extended(normal, engine, x))
    call show('normal(10,2)', x)
    call ok(kalmir_erlang_set(erlang, 10.0, 2_c_int16_t))
    call ok(kalmir_engine_seed(engine, 1_c_int64_t))
    call ok(kalmir_erlang_draw_extended(erlang, engine, x))
    call show('erlang(10,2)', x)
    call ok(kalmir_constant_set(constant, 2.5))
    call ok(kalmir_engine_seed(engine, 1_c_int64_t))
    call ok(kalmir_constant_draw_extended(constant, engine, x))
    call show('constant(2.5)', x)

    ! Replication 1 of 9,999 draws starts after the 9,999th state: its first
    ! draw is the 10,000th.
    call ok(kalmir_replication_start(replication, 1_c_int64_t, 1_c_int64_t, 9999_c_int64_t))
    call ok(kalmir_replication_draw(replication, state))
    write (*, '(a,i0,a,i0)') 'replication seed=1 index=1 length=9999 first=', state, ' used=', replication%used

contains
    subroutine ok(status)
        integer(c_int), intent(in) :: status
        if (status /= KALMIR_OK) then
            write (*, '(a,i0)') 'kalmir status ', status
            error stop 1
        end if
    end subroutine

    ! The x87 fields as the known-answer file writes them, 0000:0000000000000000.
    subroutine show(name, value)
        character(*), intent(in) :: name
        type(kalmir_extended), intent(in) :: value
        integer(c_int64_t) :: high, low
        ! The significand's two 32-bit halves, each non-negative.
        high = iand(shiftr(value%significand, 32), int(z'FFFFFFFF', c_int64_t))
        low = iand(value%significand, int(z'FFFFFFFF', c_int64_t))
        write (*, '(a,a,a,z4.4,a,z8.8,z8.8)') 'next ', name, ' seed=1 first=', &
            iand(int(value%sign_exponent, c_int64_t), int(z'FFFF', c_int64_t)), ':', high, low
    end subroutine
end program

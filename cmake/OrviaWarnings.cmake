# Warnings for the project's own sources only: JUCE's module sources compile
# into the same target and are left at their own settings. -Winvalid-pch
# reports a precompiled header that cannot be used, which would otherwise only
# make the build slow.
set(ORVIA_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers -Winvalid-pch)
# Clang reports JUCE's FastMathApproximations (its integer coefficients, which
# float cannot hold exactly) in every source that uses them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND ORVIA_WARNING_FLAGS -Wno-implicit-const-int-float-conversion)
endif()
# Errors in the unsanitized builds only: the sanitizers' instrumentation makes
# GCC 12 report false maybe-uninitialized and stringop-overflow warnings (in
# std::regex, in std::fill over a vector), as GCC's manual warns. The fuzz
# configuration is sanitized too, unless built uninstrumented.
if(ORVIA_WERROR AND NOT ORVIA_SANITIZER_FLAGS AND NOT ORVIA_FUZZ_INSTRUMENTED)
    list(APPEND ORVIA_WARNING_FLAGS -Werror)
endif()

function(orvia_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${ORVIA_WARNING_FLAGS}")
endfunction()

# Warnings for the project's own sources only: JUCE's module sources compile
# into the same target and are left at their own settings. -Winvalid-pch
# reports a precompiled header that cannot be used, which would otherwise only
# make the build slow.
set(ORVIA_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers -Winvalid-pch)

function(orvia_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${ORVIA_WARNING_FLAGS}")
endfunction()

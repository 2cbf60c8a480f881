# cmake -DROOT=<repository> [-DCLANG_FORMAT=<clang-format>] [-DFIX=ON] -P OrviaCheckFormat.cmake
# Checks every tracked (or new, unignored) C++ file under source/, tests/, tools/ and plugin/
# (plugin/vst2-interface is outside code) against the repository's
# .clang-format, and lists the files that differ; with FIX=ON rewrites them.
if(NOT CLANG_FORMAT)
    find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
endif()
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format not found: install Debian's clang-format package")
endif()

set(folders source tests tools plugin)
set(cpp_pattern "\\.(c|cc|cpp|cxx|h|hh|hpp|inl|ipp)$")

find_program(GIT git)
if(GIT AND EXISTS "${ROOT}/.git")
    # Tracked files, and new ones not yet added (unless ignored).
    execute_process(COMMAND "${GIT}" ls-files --cached --others --exclude-standard -- ${folders}
        WORKING_DIRECTORY "${ROOT}"
        OUTPUT_VARIABLE listed RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git ls-files failed in ${ROOT}")
    endif()
    string(REGEX MATCHALL "[^\n]+" listed "${listed}")
    set(files "")
    foreach(file IN LISTS listed)
        if(EXISTS "${ROOT}/${file}")
            list(APPEND files "${file}")
        endif()
    endforeach()
else()
    # Not a git checkout (an unpacked archive): everything in the folders.
    set(globs "")
    foreach(folder IN LISTS folders)
        list(APPEND globs "${folder}/*")
    endforeach()
    file(GLOB_RECURSE files RELATIVE "${ROOT}" ${globs})
endif()
list(FILTER files INCLUDE REGEX "${cpp_pattern}")
list(FILTER files EXCLUDE REGEX "^plugin/vst2-interface/")

execute_process(COMMAND "${CLANG_FORMAT}" --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)

if(FIX)
    execute_process(COMMAND "${CLANG_FORMAT}" -i --style=file ${files} WORKING_DIRECTORY "${ROOT}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "clang-format failed")
    endif()
    list(LENGTH files count)
    message(STATUS "formatted ${count} files with ${version}")
    return()
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror --style=file ${files} WORKING_DIRECTORY "${ROOT}"
    RESULT_VARIABLE result ERROR_VARIABLE report OUTPUT_QUIET)
if(result EQUAL 0)
    list(LENGTH files count)
    message(STATUS "${count} files match .clang-format (${version})")
    return()
endif()

string(REGEX MATCHALL "(^|\n)[^\n:]+:[0-9]+:[0-9]+: error: code should be clang-formatted" hits "${report}")
set(differing "")
foreach(hit IN LISTS hits)
    string(REGEX REPLACE "^\n?([^:]+):.*" "\\1" file "${hit}")
    list(APPEND differing "${file}")
endforeach()
list(REMOVE_DUPLICATES differing)
if(NOT differing)
    message(FATAL_ERROR "clang-format failed:\n${report}")
endif()
list(LENGTH differing count)
list(JOIN differing "\n  " shown)
message(FATAL_ERROR "${count} files differ from .clang-format (${version}):\n  ${shown}\n"
    "Run ./orvia format (clang-format -i on them) and commit the result.")

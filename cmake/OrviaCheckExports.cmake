# cmake -DNM=<nm> -DPLUGIN=<file> -DEXPORTS=<a,b,...> -DFORBIDDEN=<x,y,...> -P OrviaCheckExports.cmake
# Fails unless the plug-in file exports exactly EXPORTS and none of its
# symbols (demangled) contains any of the FORBIDDEN names.
string(REPLACE "," ";" expected "${EXPORTS}")
string(REPLACE "," ";" forbidden "${FORBIDDEN}")

execute_process(COMMAND "${NM}" -D --defined-only "${PLUGIN}"
    OUTPUT_VARIABLE dynamic RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${PLUGIN}: ${error}")
endif()

string(REGEX MATCHALL "[^\n]+" lines "${dynamic}")
set(exported "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    list(APPEND exported "${name}")
endforeach()
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
    list(JOIN exported "\n  " shown)
    list(JOIN expected ", " wanted)
    message(FATAL_ERROR "${PLUGIN} should export only ${wanted}, but exports:\n  ${shown}")
endif()

execute_process(COMMAND "${NM}" -C "${PLUGIN}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR symbols STREQUAL "")
    message(FATAL_ERROR "cannot read the symbol table of ${PLUGIN} (stripped?): ${error}")
endif()
foreach(name IN LISTS forbidden)
    string(REGEX MATCHALL "[^\n]*${name}[^\n]*" found "${symbols}")
    if(found)
        list(LENGTH found count)
        list(GET found 0 first)
        message(FATAL_ERROR "${PLUGIN} contains ${count} symbols of ${name}, such as\n  ${first}")
    endif()
endforeach()
message(STATUS "${PLUGIN}: exports ${EXPORTS} only; none of ${FORBIDDEN}")

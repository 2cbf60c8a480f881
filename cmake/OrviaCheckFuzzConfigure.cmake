# cmake -DROOT=<repository> -DFOLDER=<scratch folder> -DGENERATOR=<generator>
#       -DCLANG=<clang> -DCLANGXX=<clang++> -P OrviaCheckFuzzConfigure.cmake
# Configures the fuzz build as ./orvia fuzz does (clang, ORVIA_FUZZ, no tests)
# in a fresh scratch folder, and fails when CMake refuses it. Configuring only:
# a few seconds, where building it takes most of an hour.
file(REMOVE_RECURSE "${FOLDER}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${ROOT}" -B "${FOLDER}" -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        -DORVIA_FUZZ=ON -DORVIA_BUILD_TESTS=OFF "-DCMAKE_C_COMPILER=${CLANG}" "-DCMAKE_CXX_COMPILER=${CLANGXX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE "${FOLDER}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzz configuration does not configure:\n${output}")
endif()

# A JUCE module copied under the build folder at configure time and patched
# there, so the system's JUCE is never touched:
#   orvia_patch_module_copy (<module> <folder> <patch> <watched file> [<extra file> <into>])
# copies <module> into <folder>, first adds <extra file> to the copy's <into>
# folder when given, and applies <patch> with -p1 from <folder>. It is redone
# whenever the patch, the JUCE it applies to or the watched file of the module
# changes.
find_program(ORVIA_PATCH patch REQUIRED)

function(orvia_patch_module_copy module folder patch watched)
    set(original "${JUCE_MODULES_DIR}/${module}")
    set(copy "${folder}/${module}")
    set(stamp "${folder}/applied.stamp")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")

    file(MD5 "${patch}" patch_hash)
    file(MD5 "${original}/${watched}" watched_hash)
    set(wanted "${JUCE_MODULES_DIR};${JUCE_VERSION};${patch_hash};${watched_hash}")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied)
        if(applied STREQUAL wanted AND EXISTS "${copy}")
            return()
        endif()
    endif()

    file(REMOVE_RECURSE "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY "${original}" DESTINATION "${folder}")
    if(ARGC GREATER 5)
        file(COPY "${ARGV4}" DESTINATION "${copy}/${ARGV5}")
    endif()

    execute_process(COMMAND "${ORVIA_PATCH}" -p1 --forward --batch --input "${patch}"
        WORKING_DIRECTORY "${folder}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        file(REMOVE_RECURSE "${folder}")
        file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${patch}")
        message(FATAL_ERROR "${shown} does not apply to ${original}:\n${output}")
    endif()
    file(WRITE "${stamp}" "${wanted}")
endfunction()

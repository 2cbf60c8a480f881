# The editor's four typefaces come from Debian's font packages (./orvia installs
# them) and are assembled into the library at build time: nothing is installed
# on, or read from, the user's system when the plug-in runs.
#
#   orvia_embed_fonts(<target> <source>)
#
# names the four files to <source> (which .incbin's them) and makes it
# rebuild when one of them changes.

function(orvia_find_font variable package)
    find_file(${variable} NAMES ${ARGN}
        PATHS /usr/share/fonts/opentype/inter /usr/share/fonts/opentype/league-mono
              /usr/share/fonts/truetype/dejavu
        NO_DEFAULT_PATH)
    if(NOT ${variable})
        message(FATAL_ERROR "font file ${ARGN} not found: install Debian's ${package} package (./orvia does)")
    endif()
endfunction()

orvia_find_font(ORVIA_FONT_FILE_INTER fonts-inter Inter-SemiBold.otf)
orvia_find_font(ORVIA_FONT_FILE_DISPLAY fonts-league-mono LeagueMono-WideRegular.otf)
orvia_find_font(ORVIA_FONT_FILE_SYMBOL fonts-dejavu-core DejaVuSans.ttf)
orvia_find_font(ORVIA_FONT_FILE_MONO fonts-league-mono LeagueMono-Medium.otf)

function(orvia_embed_fonts target source)
    set(files ${ORVIA_FONT_FILE_INTER} ${ORVIA_FONT_FILE_DISPLAY} ${ORVIA_FONT_FILE_SYMBOL} ${ORVIA_FONT_FILE_MONO})
    foreach(file IN LISTS files)
        if(file MATCHES "[\"\\\\ ]")
            message(FATAL_ERROR "font path ${file} has a character the assembler cannot take")
        endif()
    endforeach()
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_DEFINITIONS "ORVIA_FONT_FILE_INTER=\"${ORVIA_FONT_FILE_INTER}\";ORVIA_FONT_FILE_DISPLAY=\"${ORVIA_FONT_FILE_DISPLAY}\";ORVIA_FONT_FILE_SYMBOL=\"${ORVIA_FONT_FILE_SYMBOL}\";ORVIA_FONT_FILE_MONO=\"${ORVIA_FONT_FILE_MONO}\""
        OBJECT_DEPENDS "${files}"
        SKIP_PRECOMPILE_HEADERS ON)
endfunction()

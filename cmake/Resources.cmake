# The catalogs and images that the uninstaller carries inside its executable, built from the
# sources in resources/ at build time:
# - one gettext catalog per language from resources/po/<code>.po (msgfmt --check), after a check
#   that every catalog translates exactly the key set of resources/po/pellamor.pot;
# - the PNG images (8-bit RGBA, no time chunks) and the icon group from resources/images/*.svg
#   (rsvg-convert, ImageMagick); each image at 100 %, 150 % and 200 % of its size (names
#   <name>, <name>_150, <name>_200; sizes rounded half up) for the window's display scale.
# pellamor_embed_resources(<target>) links them into an executable: on Windows through a
# generated .rc file (catalogs as "MOFILE" resources "PELLAMOR_<CODE>", images as RCDATA, the
# icon group "MAINLOGO"), natively through a generated table with the same types and names.
# The target pellamor_pot extracts the identifiers the code uses into a .pot file.

set(PELLAMOR_CATALOG_LANGUAGES en cs da de es fi fr hu it ja nb nl pl pt ru sv tr uk zh)
# Resource name, source drawing, width, height at 100 %.
set(PELLAMOR_IMAGES
    "ProductLogo product_logo 114 114"
    "ProductLogoMini product_logo 50 50"
    "CloseBtn close_btn 10 10"
    "MinimizeBtn minimize_btn 12 2"
    "DropArrow drop_arrow 14 9"
    "CheckBox check_box 14 11"
    "BackArrow back_arrow 7 11"
    "Dash dash 16 16")
set(PELLAMOR_ICON_SIZES 16 32 48 256)

find_program(PELLAMOR_MSGFMT msgfmt REQUIRED)
find_program(PELLAMOR_XGETTEXT xgettext REQUIRED)
find_program(PELLAMOR_RSVG_CONVERT rsvg-convert REQUIRED)
# Debian's binary first: the name "convert" may belong to another program earlier in PATH.
find_program(PELLAMOR_IMAGEMAGICK NAMES convert-im6.q16 convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(resources_source ${PROJECT_SOURCE_DIR}/resources)
set(resources_out ${CMAKE_BINARY_DIR}/resources)
file(MAKE_DIRECTORY ${resources_out}/mo ${resources_out}/images ${resources_out}/icon)
# Fixed PNG output: 8-bit RGBA, no time, date or text chunks.
set(png_options -strip -define png:exclude-chunks=date,time +set date:create +set date:modify)

# Catalogs: the key-set check runs before any catalog is compiled.
set(po_files)
foreach(code IN LISTS PELLAMOR_CATALOG_LANGUAGES)
    if(NOT EXISTS ${resources_source}/po/${code}.po)
        message(FATAL_ERROR "The catalog resources/po/${code}.po is missing")
    endif()
    list(APPEND po_files ${resources_source}/po/${code}.po)
endforeach()
add_custom_command(OUTPUT ${resources_out}/catalogs.checked
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_catalogs.py
            --stamp ${resources_out}/catalogs.checked
            ${resources_source}/po/pellamor.pot ${po_files}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/check_catalogs.py ${resources_source}/po/pellamor.pot
            ${po_files}
    COMMENT "Checking the catalogs against the key set"
    VERBATIM)
set(embedded)  # type, name, file, for each resource
set(resource_files)
foreach(code IN LISTS PELLAMOR_CATALOG_LANGUAGES)
    set(mo ${resources_out}/mo/${code}.mo)
    add_custom_command(OUTPUT ${mo}
        COMMAND ${PELLAMOR_MSGFMT} --check -o ${mo} ${resources_source}/po/${code}.po
        DEPENDS ${resources_source}/po/${code}.po ${resources_out}/catalogs.checked
        COMMENT "Compiling the ${code} catalog"
        VERBATIM)
    string(TOUPPER ${code} upper)
    list(APPEND embedded MOFILE PELLAMOR_${upper} ${mo})
    list(APPEND resource_files ${mo})
endforeach()

# Images.
foreach(row IN LISTS PELLAMOR_IMAGES)
    separate_arguments(row)
    list(GET row 0 name)
    list(GET row 1 drawing)
    list(GET row 2 width)
    list(GET row 3 height)
    foreach(scale IN ITEMS 100 150 200)
        if(scale EQUAL 100)
            set(scaled_name ${name})
        else()
            set(scaled_name ${name}_${scale})
        endif()
        math(EXPR scaled_width "(${width} * ${scale} + 50) / 100")
        math(EXPR scaled_height "(${height} * ${scale} + 50) / 100")
        set(png ${resources_out}/images/${scaled_name}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${PELLAMOR_RSVG_CONVERT} -w ${scaled_width} -h ${scaled_height}
                    -o ${png}.drawn ${resources_source}/images/${drawing}.svg
            COMMAND ${PELLAMOR_IMAGEMAGICK} ${png}.drawn ${png_options} PNG32:${png}
            COMMAND ${CMAKE_COMMAND} -E rm -f ${png}.drawn
            DEPENDS ${resources_source}/images/${drawing}.svg
            COMMENT "Drawing the image ${scaled_name}"
            VERBATIM)
        # As written in the table: the resource compiler takes an upper-case CHECKBOX for its
        # keyword, and names compare without regard to case anyway.
        list(APPEND embedded RCDATA ${scaled_name} ${png})
        list(APPEND resource_files ${png})
    endforeach()
endforeach()

# The icon group: one 32-bit image per size, split into the pieces of a group resource whose
# images carry fixed IDs (the toolkit's resource script numbers its own icons from 1).
set(icon ${resources_out}/icon/MainLogo.ico)
set(icon_first_id 3001)
set(icon_commands)
set(icon_layers)
set(icon_pieces ${resources_out}/icon/MainLogo.group)
set(icon_id ${icon_first_id})
foreach(size IN LISTS PELLAMOR_ICON_SIZES)
    set(layer ${resources_out}/icon/logo${size}.png)
    list(APPEND icon_commands COMMAND ${PELLAMOR_RSVG_CONVERT} -w ${size} -h ${size}
         -o ${layer} ${resources_source}/images/product_logo.svg)
    list(APPEND icon_layers ${layer})
    list(APPEND icon_pieces ${resources_out}/icon/MainLogo.${icon_id})
    math(EXPR icon_id "${icon_id} + 1")
endforeach()
add_custom_command(OUTPUT ${icon} ${icon_pieces}
    ${icon_commands}
    COMMAND ${PELLAMOR_IMAGEMAGICK} ${icon_layers} ${png_options} ${icon}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/icon_resources.py
            ${icon} ${icon_first_id} ${resources_out}/icon/MainLogo ${PELLAMOR_ICON_SIZES}
    DEPENDS ${resources_source}/images/product_logo.svg ${PROJECT_SOURCE_DIR}/scripts/icon_resources.py
    COMMENT "Drawing the icon group MAINLOGO"
    VERBATIM)
list(APPEND resource_files ${icon} ${icon_pieces})
add_custom_target(pellamor_resource_files DEPENDS ${resource_files})

# What an executable links: the resource script on Windows, the generated table elsewhere.
if(WIN32)
    set(rc ${resources_out}/embedded_resources.rc)
    set(rc_text "// Generated by cmake/Resources.cmake: the catalogs, images and icon group.\n")
    # Types 3 and 14 are the icon image and the icon group.
    set(icon_id ${icon_first_id})
    foreach(size IN LISTS PELLAMOR_ICON_SIZES)
        string(APPEND rc_text "${icon_id} 3 \"${resources_out}/icon/MainLogo.${icon_id}\"\n")
        math(EXPR icon_id "${icon_id} + 1")
    endforeach()
    string(APPEND rc_text "MAINLOGO 14 \"${resources_out}/icon/MainLogo.group\"\n")
    list(LENGTH embedded count)
    math(EXPR last "${count} - 1")
    foreach(index RANGE 0 ${last} 3)
        math(EXPR name_index "${index} + 1")
        math(EXPR file_index "${index} + 2")
        list(GET embedded ${index} type)
        list(GET embedded ${name_index} name)
        list(GET embedded ${file_index} file)
        string(APPEND rc_text "${name} ${type} \"${file}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${rc} CONTENT "${rc_text}" @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${resource_files}")
    add_library(pellamor_resources OBJECT ${rc})
else()
    set(table ${resources_out}/embedded_resources.cpp)
    add_custom_command(OUTPUT ${table}
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/embed_resources.py
                ${table} ${embedded}
        DEPENDS ${PROJECT_SOURCE_DIR}/scripts/embed_resources.py ${resource_files}
        COMMENT "Generating the table of embedded resources"
        VERBATIM)
    add_library(pellamor_resources OBJECT ${table})
    target_include_directories(pellamor_resources PRIVATE ${PROJECT_SOURCE_DIR})
endif()
add_dependencies(pellamor_resources pellamor_resource_files)

# Gives <target> every catalog and image (and, on Windows, the icon group).
function(pellamor_embed_resources target)
    target_link_libraries(${target} PRIVATE pellamor_resources)
endfunction()

# The identifiers the code marks for translation (_() for look-ups, N_() where a text is data),
# extracted into resources/extracted.pot in the build folder and compared with the key set.
file(GLOB_RECURSE pot_sources RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/config/*.cpp ${PROJECT_SOURCE_DIR}/config/*.h
     ${PROJECT_SOURCE_DIR}/flow/*.cpp ${PROJECT_SOURCE_DIR}/flow/*.h
     ${PROJECT_SOURCE_DIR}/i18n/*.cpp ${PROJECT_SOURCE_DIR}/i18n/*.h
     ${PROJECT_SOURCE_DIR}/ui/*.cpp ${PROJECT_SOURCE_DIR}/ui/*.h
     ${PROJECT_SOURCE_DIR}/wizard/*.cpp ${PROJECT_SOURCE_DIR}/wizard/*.h
     ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h)
list(SORT pot_sources)
add_custom_target(pellamor_pot
    COMMAND ${PELLAMOR_XGETTEXT} --language=C++ --from-code=UTF-8 --sort-output
            --keyword=_ --keyword=N_ --keyword=wxTRANSLATE --keyword=wxGetTranslation
            --package-name=Pellamor --package-version=${PROJECT_VERSION}
            -o ${resources_out}/extracted.pot ${pot_sources}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_catalogs.py
            --extracted ${resources_out}/extracted.pot ${resources_source}/po/pellamor.pot
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Extracting the translatable texts into ${resources_out}/extracted.pot"
    VERBATIM)

# The resident routine and its overlays (routines/resident_*.asm), assembled with sdas6808 and
# linked with sdld6808 at build time into generated/routines/resident_*_image.h: the bytes the
# host downloads, each from its own origin. Included from routines/CMakeLists.txt, which finds
# the assembler and the linker.

set(resident_source_dir ${PROJECT_SOURCE_DIR}/routines)
set(resident_build_dir ${PROJECT_BINARY_DIR}/routines)
set(resident_header_dir ${PROJECT_BINARY_DIR}/generated/routines)
set(resident_headers)
# name, array name, origin
set(resident_parts
    "routine\;ResidentRoutineImage\;0x0081"
    "program\;ResidentProgramOverlay\;0x00AC"
    "erase\;ResidentEraseOverlay\;0x008C"
    "read\;ResidentReadOverlay\;0x008C"
    "blank\;ResidentBlankOverlay\;0x008C"
    "crc\;ResidentCrcOverlay\;0x008C")
foreach(part IN LISTS resident_parts)
    list(GET part 0 name)
    list(GET part 1 array)
    list(GET part 2 origin)
    set(source ${resident_source_dir}/resident_${name}.asm)
    set(object ${resident_build_dir}/resident_${name}.rel)
    set(image ${resident_build_dir}/resident_${name}.ihx)
    set(header ${resident_header_dir}/resident_${name}_image.h)
    add_custom_command(
        OUTPUT ${header}
        BYPRODUCTS ${object} ${image} ${resident_build_dir}/resident_${name}.lst
        COMMAND ${CMAKE_COMMAND} -E make_directory ${resident_build_dir}
        COMMAND ${SDAS6808_EXECUTABLE} -l -w -o -I${resident_source_dir} ${object} ${source}
        COMMAND ${SDLD6808_EXECUTABLE} -n -i ${image} ${object}
        COMMAND ${CMAKE_COMMAND} -DIMAGE=${image} -DHEADER=${header} -DNAME=${array}
                -DORIGIN=${origin} -DSOURCE=${source}
                -P ${resident_source_dir}/ihx_to_header.cmake
        DEPENDS ${source} ${resident_source_dir}/resident_map.inc
                ${resident_source_dir}/ihx_to_header.cmake
        COMMENT "Assembling resident_${name}.asm for the 68HC08"
        VERBATIM)
    list(APPEND resident_headers ${header})
endforeach()
add_custom_target(tarvo_resident_headers DEPENDS ${resident_headers})

# Header-only: whoever links this gets "routines/resident_<name>_image.h", built first.
add_library(tarvo_resident_routine INTERFACE)
target_include_directories(tarvo_resident_routine INTERFACE ${PROJECT_BINARY_DIR}/generated)
add_dependencies(tarvo_resident_routine tarvo_resident_headers)

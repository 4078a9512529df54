# The resident routine and its overlays (routines/resident_*.asm), assembled at build time into
# generated/routines/resident_*_image.h: the bytes the host downloads, each from its own origin.
# Included from routines/CMakeLists.txt, which defines tarvo_assemble_routine.

set(resident_headers)
tarvo_routine_symbols(resident_map resident_headers)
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
    tarvo_assemble_routine(resident_${name} ${array} ${origin} resident_map.inc resident_headers)
endforeach()
# The fast line: its program blocks (fast_line.asm) and its page reader (fast_read.asm), one
# image of each for each speed: their two delays differ.
tarvo_routine_symbols(fast_line_map resident_headers)
foreach(baud 57600 38400 19200)
    tarvo_assemble_routine(fast_line_${baud} FastLine${baud}Image 0x008C
                           "fast_line.asm;fast_line_core.asm;fast_line_map.inc;hc908_monitor.inc"
                           resident_headers)
    tarvo_assemble_routine(fast_read_${baud} FastRead${baud}Image 0x008C
                           "fast_read.asm;fast_line_core.asm;fast_line_map.inc;hc908_monitor.inc"
                           resident_headers)
endforeach()
# The way back to the resident routine after the fast line's fallback, run by the monitor.
tarvo_assemble_routine(fast_line_return FastLineReturnImage 0x008C
                       "fast_line_map.inc;hc908_monitor.inc" resident_headers)
add_custom_target(tarvo_resident_headers DEPENDS ${resident_headers})

# Header-only: whoever links this gets "routines/resident_<name>_image.h", built first.
add_library(tarvo_resident_routine INTERFACE)
target_include_directories(tarvo_resident_routine INTERFACE ${PROJECT_BINARY_DIR}/generated)
add_dependencies(tarvo_resident_routine tarvo_resident_headers)

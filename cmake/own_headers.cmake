# Each library exports its own folder's headers and no other, so the dependency rule holds by
# the build and not by convention: a file sees "link/com_port.h" only when its target links a
# library of link/ (itself, or through PUBLIC links), and an include against the rule fails to
# compile. A folder's exported include directory lives in the build tree, headers/<folder>,
# and holds one symbolic link, <folder>, to the source folder; the "link/foo.h" spelling stays.
# Libraries that share a folder (tarvo_link and tarvo_link_qt, say) share its directory, so no
# header is reached by two paths.

# The include directory that exports the source folder `folder` (under the project's root).
function(tarvo_folder_headers folder out)
    set(root ${PROJECT_BINARY_DIR}/headers/${folder})
    set(link ${root}/${folder})
    if(NOT IS_SYMLINK ${link})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
    set(${out} ${root} PARENT_SCOPE)
endfunction()

# Exports the current source folder's headers from `target`: PUBLIC, or INTERFACE for a library
# of headers alone.
function(tarvo_own_headers target)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    tarvo_folder_headers(${folder} root)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

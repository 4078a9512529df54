# tarvo: the window program. With --simulate the port entries reach a simulated chip.
if(TARGET tarvo_training)
    add_executable(tarvo ${CMAKE_CURRENT_LIST_DIR}/tarvo_main.cpp)
    target_link_libraries(tarvo PRIVATE tarvo_training)
    # The window looks for its help file beside the executable first, so a build runs as is.
    set(tarvo_help_beside ${CMAKE_CURRENT_BINARY_DIR}/TarvoHelp.HLP)
    add_custom_command(OUTPUT ${tarvo_help_beside}
        COMMAND ${CMAKE_COMMAND} -E copy ${TARVO_HELP_FILE} ${tarvo_help_beside}
        DEPENDS ${TARVO_HELP_FILE}
        VERBATIM)
    add_custom_target(tarvo_help_beside DEPENDS ${tarvo_help_beside})
    add_dependencies(tarvo tarvo_help_beside)
    install(TARGETS tarvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The command-line programmer is described by a fragment of its own, which may be read after
# this one; it is installed once the whole folder has been read. (tarvo-sim installs itself.)
function(tarvo_install_command_line_program)
    if(TARGET tarvo-cli)
        install(TARGETS tarvo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endfunction()
cmake_language(DEFER CALL tarvo_install_command_line_program)

# tarvo-sim: one simulated chip served on a pseudo-terminal.
add_executable(tarvo-sim ${CMAKE_CURRENT_LIST_DIR}/tarvo_sim_main.cpp)
target_link_libraries(tarvo-sim PRIVATE tarvo_simlink tarvo_image)
install(TARGETS tarvo-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

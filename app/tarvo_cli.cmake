# tarvo-cli: the command-line programmer; all of it but the entry point is tarvo_cli_core.
add_executable(tarvo-cli ${CMAKE_CURRENT_LIST_DIR}/tarvo_cli_main.cpp)
target_link_libraries(tarvo-cli PRIVATE tarvo_cli_core Qt6::Core)
# Installed with the other programs by tarvo.cmake.

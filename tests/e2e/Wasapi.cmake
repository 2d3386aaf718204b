# SPDX-License-Identifier: GPL-3.0-or-later
# The WASAPI player of a Windows build, run under the host's wine64 against a private
# PulseAudio null sink through Wine's pulse driver (wasapi_e2e.py). 77: no wine64 or no
# PulseAudio tools on the host. Serial: the cut and the silences are checked to the sample
# and must not compete for the CPU.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_executable(e2e_wasapi_player ${CMAKE_CURRENT_LIST_DIR}/wasapi_player.cpp)
target_link_libraries(e2e_wasapi_player PRIVATE sound)
# Linked whole, so the host's wine64 runs it with no MinGW runtime libraries on its path.
target_link_options(e2e_wasapi_player PRIVATE -static)
add_test(NAME e2e.wasapi
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/wasapi_e2e.py
                 $<TARGET_FILE:e2e_wasapi_player>)
set_tests_properties(e2e.wasapi PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)

# Shared by the main build and the fuzz build: the folders of game logic and our warnings.

# Game logic: folders that see only src/platform (a test checks the includes).
set(PLIMO_LOGIC_FOLDERS state ball camera hazards menus services rope demo)

# Our code is warning-free under these; dependencies' headers come in as system headers.
set(PLIMO_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wdouble-promotion -Werror)

# The .cpp files of the logic folders under `root`/src, and the one registry of behaviours.
function(plimo_logic_sources out root)
  set(globs)
  foreach(folder ${PLIMO_LOGIC_FOLDERS})
    list(APPEND globs ${root}/src/${folder}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  list(APPEND sources ${root}/src/behaviours.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

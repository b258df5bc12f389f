# Run at build time by each library's Qt modules check (KavioLibrary.cmake):
#   cmake -DSETTINGS=FILE -P QtModulesCheck.cmake
# FILE sets LIBRARY (its name), MODULES (the Qt modules it links: QtCore;QtSql), FILES (its files),
# QT_ROOT (Qt's include root), SOURCE_ROOT and STAMP (touched when the check passes).
# Fails when a file of the library includes a Qt header of a module the library does not link,
# whether by its module's path (<QtWidgets/QWidget>) or by its class name alone (<QWidget>).
cmake_policy(VERSION 3.25)
include(${SETTINGS})
set(refused)
foreach(file ${FILES})
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" header "${line}")
    set(module)
    if(header MATCHES "^(Qt[A-Za-z0-9]+)/")
      set(module ${CMAKE_MATCH_1})
    elseif(header MATCHES "^(Qt[A-Za-z0-9]+)$" AND IS_DIRECTORY ${QT_ROOT}/${header})
      set(module ${header})
    else()
      file(GLOB owners LIST_DIRECTORIES false ${QT_ROOT}/Qt*/${header})
      if(owners)
        list(GET owners 0 owner)
        get_filename_component(owner ${owner} DIRECTORY)
        get_filename_component(module ${owner} NAME)
      endif()
    endif()
    if(module AND NOT module IN_LIST MODULES)
      file(RELATIVE_PATH shown ${SOURCE_ROOT} ${file})
      list(APPEND refused "  ${shown} includes <${header}> of ${module}")
    endif()
  endforeach()
endforeach()
if(refused)
  list(JOIN refused "\n" refused)
  string(REPLACE ";" ", " linked "${MODULES}")
  message(FATAL_ERROR "A library includes only the headers of the Qt modules it links "
    "(docs/DEVELOPING.md, \"The layers\"): ${LIBRARY} links ${linked}, and\n${refused}")
endif()
file(TOUCH ${STAMP})

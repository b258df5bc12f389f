# The code's libraries and the layers between them.
#
#   kavio_add_library(NAME FILE...)
#
# makes the static library NAME of the given .cpp and .h files (paths from the current source
# folder or absolute). The repository root is no include folder: each library shows the compiler
# its own headers only, linked into an include folder of its own in the build tree under their
# path from the repository root ("platform/store/table.h"), and hands that folder to whoever links
# it. A file can thus include the headers of its own library and of the libraries it links, and an
# include of a layer above it fails to compile ("No such file or directory").
#
# The compiler also finds a quoted include beside the including file, whatever the libraries:
# the configuration therefore refuses a library file whose quoted include names a file beside it
# (or up the tree, "../x.h") that belongs to no file of the same library. Such an include is
# written from the repository root, and the include folders decide.
#
#   kavio_check_qt_modules()
#
# called once every library is made and linked: each library's files may include the headers of
# the Qt modules it links (its own links and, through them, theirs: Qt Widgets brings Qt Gui)
# and no other. Qt's include root lets a file reach any installed module's headers
# (<QtWidgets/QWidget>), so a build step of each library reads its files' includes and stops the
# build, naming the rule, the file and the module (cmake/QtModulesCheck.cmake); it runs again
# whenever one of them changes.
#
#   kavio_precompile(NAME LEVEL)
#
# Qt's headers are most of a file's compile time: NAME's files are compiled with the Qt headers
# of LEVEL (core: QtCore and QtSql; gui: also QtGui; widgets: also QtWidgets) precompiled once
# for the whole build. GCC takes a precompiled header only where every macro defined when it was
# made is defined alike: each level's is made by a target of its own, kavio_pch_LEVEL, which
# links that level's Qt modules and nothing else.
function(kavio_add_library name)
  set(files)
  foreach(file ${ARGN})
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND files ${file})
  endforeach()
  add_library(${name} STATIC ${files})
  set_property(GLOBAL APPEND PROPERTY KAVIO_LIBRARIES ${name})
  # moc runs again over the library's headers whenever its list of files changes, so that a new
  # header with a Q_OBJECT is taken at the next build: the glob that finds it re-runs the
  # configuration, but CMake's moc step would go on from its last run's list of headers.
  set(listing ${CMAKE_BINARY_DIR}/layers/${name}.files)
  set(before)
  if(EXISTS ${listing})
    file(READ ${listing} before)
  endif()
  if(NOT before STREQUAL "${files}")
    file(WRITE ${listing} "${files}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()

  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  foreach(file ${files})
    if(file MATCHES "\\.h$")
      file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${file})
      get_filename_component(folder ${root}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${file} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${root})

  foreach(file ${files})
    get_filename_component(folder ${file} DIRECTORY)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      get_filename_component(beside ${folder}/${included} ABSOLUTE)
      if(EXISTS ${beside} AND NOT beside IN_LIST files)
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${file})
        file(RELATIVE_PATH other ${CMAKE_SOURCE_DIR} ${beside})
        message(FATAL_ERROR "${shown} includes \"${included}\", a file of another library (${other}): "
          "include it by its path from the repository root, through a library that ${name} links")
      endif()
    endforeach()
  endforeach()
endfunction()

set(KAVIO_PCH_core <functional> <memory> <optional> <QString> <QStringList> <QList> <QHash> <QByteArray>
  <QVariant> <QObject> <QFile> <QFileInfo> <QDir> <QDate> <QDateTime> <QLocale> <QTimer> <QPointer>
  <QScopeGuard> <QSqlDatabase> <QSqlQuery> <QSqlError>)
set(KAVIO_PCH_gui ${KAVIO_PCH_core} <QColor> <QFont> <QPixmap> <QGuiApplication>)
set(KAVIO_PCH_widgets ${KAVIO_PCH_gui} <QWidget> <QApplication> <QDialog> <QLabel> <QLineEdit> <QPushButton>
  <QToolButton> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QGroupBox> <QMenuBar> <QMenu> <QAction>
  <QKeyEvent> <QPlainTextEdit> <QMainWindow> <QFrame>)
set(KAVIO_PCH_QT_core Qt6::Core Qt6::Sql)
set(KAVIO_PCH_QT_gui ${KAVIO_PCH_QT_core} Qt6::Gui)
set(KAVIO_PCH_QT_widgets ${KAVIO_PCH_QT_gui} Qt6::Widgets)
function(kavio_precompile name level)
  if(NOT TARGET kavio_pch_${level})
    add_library(kavio_pch_${level} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
    set_target_properties(kavio_pch_${level} PROPERTIES AUTOMOC OFF)
    target_link_libraries(kavio_pch_${level} PRIVATE ${KAVIO_PCH_QT_${level}})
    target_precompile_headers(kavio_pch_${level} PRIVATE ${KAVIO_PCH_${level}})
  endif()
  target_precompile_headers(${name} REUSE_FROM kavio_pch_${level})
endfunction()

# The Qt modules a target links, itself and through what it links: "QtCore;QtSql".
function(kavio_linked_qt_modules target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    # What a library links privately ($<LINK_ONLY:...>) is no part of what its users may include.
    if(item MATCHES "^\\$<" OR item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL target)
      get_target_property(links ${item} LINK_LIBRARIES)
    else()
      get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(modules)
  foreach(item ${seen})
    if(item MATCHES "^Qt6::([A-Za-z0-9]+)$")
      set(module Qt${CMAKE_MATCH_1})
      # Qt6::Platform and the like are no module: they have no headers.
      if(IS_DIRECTORY ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}/${module})
        list(APPEND modules ${module})
      endif()
    endif()
  endforeach()
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

function(kavio_check_qt_modules)
  get_property(libraries GLOBAL PROPERTY KAVIO_LIBRARIES)
  set(qt_root ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS})
  foreach(name ${libraries})
    kavio_linked_qt_modules(${name} modules)
    get_target_property(files ${name} SOURCES)
    set(settings ${CMAKE_BINARY_DIR}/layers/${name}.cmake)
    set(stamp ${CMAKE_BINARY_DIR}/layers/${name}.checked)
    file(WRITE ${settings} "set(LIBRARY ${name})\nset(MODULES ${modules})\nset(FILES ${files})\n"
      "set(QT_ROOT ${qt_root})\nset(SOURCE_ROOT ${CMAKE_SOURCE_DIR})\nset(STAMP ${stamp})\n")
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DSETTINGS=${settings} -P ${PROJECT_SOURCE_DIR}/cmake/QtModulesCheck.cmake
      DEPENDS ${files} ${settings} ${PROJECT_SOURCE_DIR}/cmake/QtModulesCheck.cmake
      COMMENT "The Qt modules ${name} includes"
      VERBATIM)
    add_custom_target(${name}_qt_modules DEPENDS ${stamp})
    add_dependencies(${name} ${name}_qt_modules)
  endforeach()
endfunction()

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

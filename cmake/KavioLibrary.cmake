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

# The start-up password lock and its cipher, built into both practice programs.
set(KAVIO_PASSWORD_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cipher.cpp ${CMAKE_CURRENT_LIST_DIR}/cipher.h
  ${CMAKE_CURRENT_LIST_DIR}/password_hash.cpp ${CMAKE_CURRENT_LIST_DIR}/password_hash.h
  ${CMAKE_CURRENT_LIST_DIR}/password.cpp ${CMAKE_CURRENT_LIST_DIR}/password.h)
add_library(kavio_password STATIC ${KAVIO_PASSWORD_SOURCES})
target_include_directories(kavio_password PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kavio_password PUBLIC kavio_platform Qt6::Widgets Qt6::Network)

# A target of this folder that globs its sources also finds these files: they are built once,
# here, and that target links this library instead.
get_property(_kavio_targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(_t IN LISTS _kavio_targets)
  if(NOT _t STREQUAL kavio_password)
    get_target_property(_srcs ${_t} SOURCES)
    if(_srcs)
      set(_before "${_srcs}")
      list(REMOVE_ITEM _srcs ${KAVIO_PASSWORD_SOURCES})
      if(NOT "${_srcs}" STREQUAL "${_before}")
        set_property(TARGET ${_t} PROPERTY SOURCES ${_srcs})
        get_target_property(_type ${_t} TYPE)
        if(_type STREQUAL "EXECUTABLE")
          target_link_libraries(${_t} PRIVATE kavio_password)
        else()
          target_link_libraries(${_t} PUBLIC kavio_password)
        endif()
      endif()
    endif()
  endif()
endforeach()

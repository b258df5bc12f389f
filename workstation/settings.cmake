# The practice settings: the settings key, the one-time import, the push into the windows,
# and the SMTP password in the system's secret store.
find_package(Qt6Keychain REQUIRED)
set(KAVIO_SETTINGS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp ${CMAKE_CURRENT_LIST_DIR}/settings.h
  ${CMAKE_CURRENT_LIST_DIR}/settings_secrets.cpp ${CMAKE_CURRENT_LIST_DIR}/settings_secrets.h)
add_library(kavio_settings STATIC ${KAVIO_SETTINGS_SOURCES})
target_include_directories(kavio_settings PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kavio_settings PUBLIC kavio_platform PRIVATE qt6keychain)

# A target of this folder that globs its sources also finds these files: they are built once,
# here, and that target links this library instead.
get_property(_kavio_targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(_t IN LISTS _kavio_targets)
  if(NOT _t STREQUAL kavio_settings)
    get_target_property(_srcs ${_t} SOURCES)
    if(_srcs)
      set(_before "${_srcs}")
      list(REMOVE_ITEM _srcs ${KAVIO_SETTINGS_SOURCES})
      if(NOT "${_srcs}" STREQUAL "${_before}")
        set_property(TARGET ${_t} PROPERTY SOURCES ${_srcs})
        get_target_property(_type ${_t} TYPE)
        if(_type STREQUAL "EXECUTABLE")
          target_link_libraries(${_t} PRIVATE kavio_settings)
        else()
          target_link_libraries(${_t} PUBLIC kavio_settings)
        endif()
      endif()
    endif()
  endif()
endforeach()

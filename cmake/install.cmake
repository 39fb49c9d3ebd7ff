# Installation into any prefix: the libraries with versioned sonames, their headers with
# pkg-config files and a CMake package, the programs with a run path that finds the
# installed libraries wherever the prefix is moved, and the desktop integration.
include(CMakePackageConfigHelpers)

set(TSV_INCLUDE_SUBDIR tessaview)
set(TSV_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/tessaview)

foreach(lib tsv32 tsvplat)
  set_target_properties(${lib} PROPERTIES VERSION ${PROJECT_VERSION}
                        SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  target_include_directories(${lib} INTERFACE
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${TSV_INCLUDE_SUBDIR}>)
endforeach()

# Programs find the libraries beside their own folder, so a copied prefix keeps working.
file(RELATIVE_PATH TSV_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(TSV_PROGRAMS tsvrender)
if(TARGET TsvEdit)
  list(APPEND TSV_PROGRAMS TsvEdit)
endif()
set_target_properties(${TSV_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/${TSV_BIN_TO_LIB}")
set_target_properties(tsv32 PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS tsv32 tsvplat EXPORT tsv32Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${TSV_INCLUDE_SUBDIR})
install(TARGETS ${TSV_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
if(TARGET tsvplat_gtk) # libtsvplat.so looks for it in its tessaview folder
  set_target_properties(tsvplat_gtk PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS tsvplat_gtk LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tessaview
          COMPONENT runtime)
endif()
install(FILES kernel/include/tsv32.h platform/include/tsvplat.h platform/include/tsvplat_types.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${TSV_INCLUDE_SUBDIR} COMPONENT development)

# pkg-config and CMake package files; the pkg-config files find the prefix from their own
# place, so a moved prefix keeps working.
file(RELATIVE_PATH TSV_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TSV_PC_TO_PREFIX "${TSV_PC_TO_PREFIX}")
foreach(pc tsv32 tsvplat)
  configure_file(data/${pc}.pc.in ${CMAKE_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endforeach()
set(TSV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tsv32)
install(EXPORT tsv32Targets NAMESPACE tsv32:: DESTINATION ${TSV_CMAKE_DIR}
        COMPONENT development)
configure_package_config_file(data/tsv32Config.cmake.in ${CMAKE_BINARY_DIR}/tsv32Config.cmake
                              INSTALL_DESTINATION ${TSV_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tsv32ConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/tsv32Config.cmake ${CMAKE_BINARY_DIR}/tsv32ConfigVersion.cmake
        DESTINATION ${TSV_CMAKE_DIR} COMPONENT development)

# Desktop integration: the editor opens control files, which the desktop knows by type.
install(FILES data/tessaview-tsvedit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT runtime)
install(FILES data/tessaview.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        COMPONENT runtime)
install(FILES data/tessaview.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT runtime)
install(FILES data/tsvrender.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tsvrender COMPONENT runtime)
if(EXISTS ${CMAKE_SOURCE_DIR}/hlp)
  install(DIRECTORY hlp/ DESTINATION ${TSV_DATA_SUBDIR}/hlp COMPONENT runtime)
endif()

# Manual pages from the Markdown under docs/, when go-md2man is there to build them.
find_program(GO_MD2MAN go-md2man)
if(GO_MD2MAN)
  set(TSV_MAN_PAGES)
  foreach(page tsvrender.1 TsvEdit.1 tsv-pan.5)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/docs/${page}.md)
      continue()
    endif()
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                       COMMAND ${GO_MD2MAN} -in ${CMAKE_SOURCE_DIR}/docs/${page}.md
                               -out ${CMAKE_BINARY_DIR}/man/${page}
                       DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}.md VERBATIM)
    list(APPEND TSV_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page})
    install(FILES ${CMAKE_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT runtime)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${TSV_MAN_PAGES})
endif()

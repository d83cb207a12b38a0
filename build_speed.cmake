# What makes a build of the whole suite fast enough for CI on two cores, applied to
# every target the folders define (tilm_speed_up_build() at the end of the top
# CMakeLists.txt), so a new library, test or program needs nothing here.
#
# Precompiled headers: three shared ones, each compiled once and reused by every
# target of its kind: the standard and Qt Core headers (logic libraries, programs
# without windows), the same with GoogleTest (GoogleTest executables) and the same
# with the Qt Widgets headers (window libraries, programs, Qt Test executables). They
# hold system headers only, so editing a project header never rebuilds them.
# A build through a compiler cache (CMAKE_CXX_COMPILER_LAUNCHER, as in a
# developer's shell with ccache) goes without them: a precompiled header is a
# file of its build folder, so the cache would miss between worktrees and lose
# more than the headers save. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off
# anywhere; every source still includes what it uses.
#
# Unity builds (TILM_UNITY, on in CI's builds only): the sources of a target compile
# in batches of TILM_UNITY_BATCH files, which saves the repeated parsing of the
# project's own headers. Developers build file by file, so a one-file change stays
# a one-file rebuild. The rule sets and the window libraries (`*_ui`) stay out:
# each rule file keeps its own small helpers and each window file its own layout
# constants, the same names in several files by design. Another target whose
# sources repeat a file-local name goes into TILM_UNITY_SKIP_TARGETS; a clash
# shows as a compile error in CI's build, which scripts/build-ci makes locally.

set(TILM_PCH_CORE
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory>
  <optional> <set> <string> <utility> <vector>
  <QByteArray> <QDate> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMap> <QSet>
  <QString> <QStringList>)
set(TILM_PCH_gtest ${TILM_PCH_CORE} <QTemporaryDir> <gtest/gtest.h>)
set(TILM_PCH_widgets ${TILM_PCH_CORE}
  <QAction> <QApplication> <QCloseEvent> <QDialog> <QFont> <QLabel> <QLineEdit> <QMenu>
  <QMenuBar> <QPlainTextEdit> <QPushButton> <QRadioButton> <QTemporaryDir> <QTimer> <QWidget>)

if(CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

# Every target defined in `dir` and the folders below it.
function(tilm_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tilm_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every library `target` links, directly or through the public links of the
# project's libraries.
function(tilm_link_closure target out)
  get_target_property(todo ${target} LINK_LIBRARIES)
  set(seen)
  while(todo)
    list(POP_FRONT todo lib)
    if(NOT lib OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
        if(more)
          list(APPEND todo ${more})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The hosts of the precompiled headers: one empty source each, built with the
# flags of their kind.
function(tilm_add_pch_hosts)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch_host.cpp
    CONTENT "// Compiled only to make a precompiled header that other targets reuse.\n")
  add_library(tilm_pch_core OBJECT ${CMAKE_BINARY_DIR}/pch_host.cpp)
  target_link_libraries(tilm_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(tilm_pch_core PRIVATE ${TILM_PCH_CORE})
  add_library(tilm_pch_gtest OBJECT ${CMAKE_BINARY_DIR}/pch_host.cpp)
  target_link_libraries(tilm_pch_gtest PRIVATE Qt6::Core GTest::gtest)
  target_precompile_headers(tilm_pch_gtest PRIVATE ${TILM_PCH_gtest})
  add_library(tilm_pch_widgets OBJECT ${CMAKE_BINARY_DIR}/pch_host.cpp)
  target_link_libraries(tilm_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(tilm_pch_widgets PRIVATE ${TILM_PCH_widgets})
  set_target_properties(tilm_pch_core tilm_pch_gtest tilm_pch_widgets PROPERTIES AUTOMOC OFF)
  if(TILM_SANITIZE)
    # The same for the tests compiled without optimisation (tilm_unoptimised_test):
    # a precompiled header is used only at the -O level it was made at.
    foreach(kind gtest widgets)
      add_library(tilm_pch_${kind}_O0 OBJECT ${CMAKE_BINARY_DIR}/pch_host.cpp)
      target_precompile_headers(tilm_pch_${kind}_O0 PRIVATE ${TILM_PCH_${kind}})
      target_compile_options(tilm_pch_${kind}_O0 PRIVATE -O0)
      set_target_properties(tilm_pch_${kind}_O0 PROPERTIES AUTOMOC OFF)
    endforeach()
    target_link_libraries(tilm_pch_gtest_O0 PRIVATE Qt6::Core GTest::gtest)
    target_link_libraries(tilm_pch_widgets_O0 PRIVATE Qt6::Widgets)
  endif()
endfunction()

# In the sanitized build, which CI builds and runs, a test executable's own sources
# compile without optimisation: the libraries they test, which do the work, keep
# -O1, and the tests' sources take about a quarter less processor time to compile
# (the build 2,210 processor seconds against 2,611; the biggest batch 30 s against
# 65 s). The tests whose own code does the heavy work keep -O1: without it the
# rule sets' tests ran 3.3 times as long (88 s against 292 s), the fuzz of damaged
# files 1.3 times, the calculations' twice.
set(TILM_OPTIMISED_TESTS weekly_rules_tests daily_rules_tests damaged_files_fuzz calc_tests)
function(tilm_unoptimised_test target out)
  set(${out} OFF PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  if(NOT TILM_SANITIZE OR NOT type STREQUAL "EXECUTABLE" OR target IN_LIST TILM_OPTIMISED_TESTS)
    return()
  endif()
  tilm_link_closure(${target} links)
  if(GTest::gtest IN_LIST links OR Qt6::Test IN_LIST links)
    target_compile_options(${target} PRIVATE -O0)
    set(${out} ON PARENT_SCOPE)
  endif()
endfunction()

option(TILM_UNITY "Compile each target's sources in batches (CI)" OFF)
set(TILM_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
# Targets whose sources repeat a file-local name, so they compile file by file.
set(TILM_UNITY_SKIP_TARGETS tilm_verification tilm_statistics)

function(tilm_unity_build target)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${dir})
  if(dir MATCHES "^rules(/|$)" OR target MATCHES "_ui$" OR target IN_LIST TILM_UNITY_SKIP_TARGETS)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TILM_UNITY_BATCH})
endfunction()

# In a one-shot build, a target none of whose sources (or the headers beside them)
# declares a Qt object goes without the meta-object compiler: its empty generated
# source would otherwise cost a precompiled-header load. A developer build keeps
# it everywhere, since adding Q_OBJECT to a file would not reconfigure the build.
function(tilm_drop_empty_moc target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
    cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
    foreach(file IN ITEMS ${source} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} qt_objects REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(qt_objects)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

function(tilm_speed_up_build)
  tilm_targets_below(${CMAKE_SOURCE_DIR} targets)
  if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    tilm_add_pch_hosts()
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(TILM_UNITY)
      tilm_unity_build(${target})
      tilm_drop_empty_moc(${target})
    endif()
    tilm_unoptimised_test(${target} unoptimised)
    if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
      continue()
    endif()
    tilm_link_closure(${target} links)
    if(GTest::gtest IN_LIST links)
      set(host tilm_pch_gtest)
    elseif(Qt6::Widgets IN_LIST links)
      set(host tilm_pch_widgets)
    else()
      set(host tilm_pch_core)
    endif()
    if(unoptimised)
      string(APPEND host _O0)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
  endforeach()
endfunction()

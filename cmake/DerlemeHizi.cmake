# Build speed: the compiler cache when it is installed, and precompiled Qt and
# GoogleTest headers shared across the targets.

# --- ccache -----------------------------------------------------------------
# Used when installed, through the launcher a caller gave (-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# or the one found here. Precompiled headers are cached only with these
# sloppiness settings; they are set for our compile commands alone, not in the
# user's ccache configuration. (The sources use no __DATE__/__TIME__.)
option(VELKORA_CCACHE "Compile through ccache when it is installed" ON)
option(VELKORA_PCH "Precompiled Qt and GoogleTest headers (OFF checks that every file includes what it uses)" ON)

set(VELKORA_CCACHE_SLOPPINESS "pch_defines,time_macros,include_file_mtime,include_file_ctime")

function(velkora_derleyici_onbellegi)
  if(NOT VELKORA_CCACHE)
    return()
  endif()
  foreach(dil C CXX)
    set(baslatici "${CMAKE_${dil}_COMPILER_LAUNCHER}")
    if(baslatici STREQUAL "")
      find_program(VELKORA_CCACHE_PROGRAMI ccache)
      if(NOT VELKORA_CCACHE_PROGRAMI)
        continue()
      endif()
      set(baslatici "${VELKORA_CCACHE_PROGRAMI}")
    endif()
    list(GET baslatici 0 program)
    get_filename_component(ad "${program}" NAME)
    if(ad STREQUAL "ccache" AND NOT baslatici MATCHES "CCACHE_SLOPPINESS")
      # A normal variable over the cache entry: the targets take this one.
      set(CMAKE_${dil}_COMPILER_LAUNCHER
          ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=${VELKORA_CCACHE_SLOPPINESS} ${baslatici}
          PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
velkora_derleyici_onbellegi()

# --- Precompiled headers ------------------------------------------------------
# Three shared headers, each built once in a small target of its own and reused
# (REUSE_FROM) by every target of its kind: Qt Core, Qt Widgets, and Qt Core
# with GoogleTest. Only third-party headers go in, never the project's own, so
# a project header missing from an include list still fails the build.
# Reuse needs the same compiler flags: -fPIC and Qt's release define come from
# Qt6::Core for every target alike; the Qt module defines (QT_WIDGETS_LIB, ...)
# differ, which is why QtTest (whose headers test them) stays out. Targets built
# with sanitizers are left alone. GCC's -Winvalid-pch (added by CMake) reports a
# header that was not taken.
set(VELKORA_PCH_QT_CORE
  <algorithm> <atomic> <functional> <memory> <optional> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QElapsedTimer> <QFile>
  <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QLocale>
  <QObject> <QProcess> <QRegularExpression> <QSet> <QString> <QStringList>
  <QTemporaryDir> <QThread> <QTime> <QTimer> <QVariant>)
set(VELKORA_PCH_QT_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDateEdit> <QDialog>
  <QFormLayout> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel>
  <QLineEdit> <QListWidget> <QMenu> <QMessageBox> <QPainter> <QPlainTextEdit>
  <QPushButton> <QRadioButton> <QTableView> <QTableWidget> <QTimeEdit> <QTreeView>
  <QVBoxLayout> <QWidget>)
set(VELKORA_PCH_GTEST <gtest/gtest.h>)

# The libraries a target sees at compile time: its own link line and, down the
# tree, what each of those passes on.
function(velkora_gorunen_kutuphaneler hedef cikti)
  set(gorulen "")
  get_target_property(sira ${hedef} LINK_LIBRARIES)
  if(NOT sira)
    set(sira "")
  endif()
  while(sira)
    list(POP_FRONT sira k)
    if(k MATCHES "^(\\$<|::@)" OR k IN_LIST gorulen)
      continue()
    endif()
    list(APPEND gorulen ${k})
    if(TARGET ${k})
      get_target_property(gercek ${k} ALIASED_TARGET)
      if(gercek)
        list(APPEND sira ${gercek})
      endif()
      get_target_property(arayuz ${k} INTERFACE_LINK_LIBRARIES)
      if(arayuz)
        list(APPEND sira ${arayuz})
      endif()
    endif()
  endwhile()
  set(${cikti} ${gorulen} PARENT_SCOPE)
endfunction()

# Every target defined under a folder (also used by the layer check).
function(velkora_hedefleri_topla dizin cikti)
  get_property(hedefler DIRECTORY ${dizin} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(altlar DIRECTORY ${dizin} PROPERTY SUBDIRECTORIES)
  foreach(alt IN LISTS altlar)
    velkora_hedefleri_topla(${alt} alttaki)
    list(APPEND hedefler ${alttaki})
  endforeach()
  set(${cikti} ${hedefler} PARENT_SCOPE)
endfunction()

function(velkora_pch_sahibi ad)
  set(kaynak ${CMAKE_BINARY_DIR}/pch/${ad}.cpp)
  file(WRITE ${kaynak} "// The precompiled header of ${ad} is built with this file.\n")
  add_library(${ad} OBJECT ${kaynak})
  target_link_libraries(${ad} PRIVATE ${ARGN})
  set_target_properties(${ad} PROPERTIES FOLDER pch)
endfunction()

# Call after every target is defined.
function(velkora_pch_uygula)
  if(NOT VELKORA_PCH OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  velkora_hedefleri_topla(${CMAKE_SOURCE_DIR} hedefler)

  velkora_pch_sahibi(velkora_pch_qt Qt6::Core)
  target_precompile_headers(velkora_pch_qt PRIVATE ${VELKORA_PCH_QT_CORE})
  velkora_pch_sahibi(velkora_pch_qt_widgets Qt6::Widgets)
  target_precompile_headers(velkora_pch_qt_widgets PRIVATE ${VELKORA_PCH_QT_CORE} ${VELKORA_PCH_QT_WIDGETS})
  set(gtest_var FALSE)
  if(TARGET GTest::gtest)
    set(gtest_var TRUE)
    velkora_pch_sahibi(velkora_pch_gtest Qt6::Core GTest::gtest)
    target_precompile_headers(velkora_pch_gtest PRIVATE ${VELKORA_PCH_QT_CORE} ${VELKORA_PCH_GTEST})
  endif()

  foreach(hedef IN LISTS hedefler)
    get_target_property(tur ${hedef} TYPE)
    if(NOT tur MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(secenekler ${hedef} COMPILE_OPTIONS)
    if(secenekler MATCHES "sanitize")
      continue()
    endif()
    velkora_gorunen_kutuphaneler(${hedef} kutuphaneler)
    if(NOT "Qt6::Core" IN_LIST kutuphaneler)
      continue()
    endif()
    if("Qt6::Widgets" IN_LIST kutuphaneler)
      set(sahip velkora_pch_qt_widgets)
    elseif(gtest_var AND ("GTest::gtest" IN_LIST kutuphaneler OR "GTest::GTest" IN_LIST kutuphaneler))
      set(sahip velkora_pch_gtest)
    else()
      set(sahip velkora_pch_qt)
    endif()
    target_precompile_headers(${hedef} REUSE_FROM ${sahip})
  endforeach()
endfunction()

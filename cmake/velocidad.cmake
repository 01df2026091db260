# Build speed. A clean build of everything (the program, 90-odd test programs, the benchmarks) on
# a small machine spent a third of its time linking and a fifth in moc, and then most of it
# parsing Qt's headers in each object (docs/desarrollo.md, "Build time"). What follows changes
# how the build runs, never what the program is: the same sources, and the program's code with
# the same optimisation and debug information.
#
# restaurante_velocidad_enlace(): called before the targets. The fastest linker the system
# offers (mold, then lld), checked by a test link and left alone when missing or when the
# linker is already chosen; the debug information kept in .dwo files beside the objects
# (-gsplit-dwarf), so a link copies only code and line tables and each test program does not
# carry a copy of every area's debug information (gdb reads the .dwo files from the build folder).
#
# restaurante_velocidad_objetivos(): called after every target exists; applies to each target
# of the tree, new ones included:
# - AUTOMOC is left off for a target none of whose files declares a Qt class (the benchmarks,
#   the program's executable, the tools): each AUTOMOC run and the compile of the empty file it
#   writes took a few seconds. A file whose header declares one includes its moc output itself
#   (`#include "moc_x.cpp"` at its end, the tests `#include "x.moc"`), so it is compiled with the
#   file, in its group and with its precompiled headers; the file AUTOMOC writes to compile
#   them all is then empty and is compiled without the precompiled headers.
# - AUTOMOC runs moc through cmake/moc_proyecto.sh.in, which leaves out the compiler's own
#   include folders (the standard library): Qt's and the project's stay, and moc writes the same
#   files in a third of the time.
# - The code of tests/ and bench/ (never the program's) keeps line tables only (-g1): a failing
#   test's backtrace still names its lines. The tests' own code is compiled without optimisation
#   (-O0): it only drives the program's code, which keeps its own. The benchmarks keep theirs.
# - The compiler reads the common Qt and standard headers from a precompiled copy (see below).
# - The program's libraries are compiled a few files at a time (a unity build: CMake writes one
#   source that includes eight of a library's files). The Qt code each file instantiates and
#   optimises is then compiled once per group instead of once per file: an area's nine files
#   took 39 s one by one and 12 s together. A file's own helpers stay file-local, so two files
#   of one library never give a file-local name two meanings (docs/desarrollo.md).
option(RESTAURANTE_ENLAZADOR_RAPIDO "Link with mold or lld when the system has one" ON)
option(RESTAURANTE_DWARF_SEPARADO "Debug information in .dwo files beside the objects" ON)
option(RESTAURANTE_MOC_PROYECTO "moc without the compiler's own include folders" ON)
option(RESTAURANTE_PRUEBAS_DEPURACION_LIGERA "Tests and benchmarks with line tables only (-g1)" ON)
option(RESTAURANTE_PRUEBAS_SIN_OPTIMIZAR "The tests' own code compiled without optimisation (-O0)" ON)
option(RESTAURANTE_CABECERAS_PRECOMPILADAS "Qt and standard headers precompiled" ON)
option(RESTAURANTE_COMPILACION_UNIFICADA "The program's libraries compiled eight files at a time" ON)

include(CheckLinkerFlag)

macro(restaurante_velocidad_enlace)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    if(RESTAURANTE_ENLAZADOR_RAPIDO AND NOT "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "-fuse-ld=")
      foreach(_enlazador IN ITEMS mold lld)
        # Checked at every configure: a linker removed since the last one is noticed.
        unset(RESTAURANTE_ENLAZA_${_enlazador} CACHE)
        check_linker_flag(CXX -fuse-ld=${_enlazador} RESTAURANTE_ENLAZA_${_enlazador})
        if(RESTAURANTE_ENLAZA_${_enlazador})
          add_link_options(-fuse-ld=${_enlazador})
          message(STATUS "Enlazador: ${_enlazador}")
          break()
        endif()
      endforeach()
    endif()
    if(RESTAURANTE_DWARF_SEPARADO)
      add_compile_options(-gsplit-dwarf)
    endif()
  endif()
endmacro()

# Every target defined in DIR and below it.
function(_restaurante_objetivos dir salida)
  get_property(objetivos DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _restaurante_objetivos(${sub} de_sub)
    list(APPEND objetivos ${de_sub})
  endforeach()
  set(${salida} ${objetivos} PARENT_SCOPE)
endfunction()

# Whether target T links DESTINO (the platform library, Qt6::Test), directly or through another
# of the tree's targets (linking the platform library, it reaches every Qt module the common
# headers need).
function(_restaurante_enlaza t destino salida)
  set(pendientes ${t})
  set(vistos "")
  while(pendientes)
    list(POP_FRONT pendientes x)
    if(x IN_LIST vistos OR NOT TARGET ${x})
      continue()
    endif()
    list(APPEND vistos ${x})
    if(x STREQUAL destino)
      set(${salida} ON PARENT_SCOPE)
      return()
    endif()
    get_target_property(importado ${x} IMPORTED)
    if(importado)
      continue()
    endif()
    get_target_property(directas ${x} LINK_LIBRARIES)
    get_target_property(interfaz ${x} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS directas interfaz)
      if(l AND NOT l MATCHES "^\\$<")
        list(APPEND pendientes ${l})
      endif()
    endforeach()
  endwhile()
  set(${salida} OFF PARENT_SCOPE)
endfunction()

# The kind of a target by its folder: "pruebas" (tests/), "bench" (bench/) or "programa".
function(_restaurante_clase t salida)
  get_target_property(carpeta ${t} SOURCE_DIR)
  file(RELATIVE_PATH relativa ${CMAKE_SOURCE_DIR} ${carpeta})
  if(relativa MATCHES "^tests(/|$)")
    set(${salida} pruebas PARENT_SCOPE)
  elseif(relativa MATCHES "^bench(/|$)")
    set(${salida} bench PARENT_SCOPE)
  else()
    set(${salida} programa PARENT_SCOPE)
  endif()
endfunction()

# The options a kind of target adds after the configuration's own (the last level given wins).
function(_restaurante_opciones clase salida)
  set(opciones "")
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND clase MATCHES "^(pruebas|bench)$")
    if(RESTAURANTE_PRUEBAS_DEPURACION_LIGERA)
      list(APPEND opciones -g1)
    endif()
    if(RESTAURANTE_PRUEBAS_SIN_OPTIMIZAR AND clase STREQUAL "pruebas")
      list(APPEND opciones -O0)
    endif()
  endif()
  set(${salida} ${opciones} PARENT_SCOPE)
endfunction()

# Precompiled headers: cmake/cabeceras_comunes.h is compiled once for each kind of target, with
# that kind's options: by the platform library for the program, and by an object library of
# their own for the tests (cmake/cabeceras_pruebas.h: the same headers and QtTest's) and for the
# benchmarks. Every other target that links the platform library reuses the copy of its kind
# (a test program that does not link QtTest, none). A copy that does not fit a file's flags is
# left unused by GCC, which then reads the headers as usual (-Winvalid-pch says so), and refused by
# clang, which stops the build: the copies are made with the flags of the files that read them.
# The fuzz build (every object instrumented alike) has its copies too. A target's
# mocs_compilation.cpp is empty (each file includes its own moc output), so it is compiled
# without them.
#
# QtTest's CMake target defines the folder of each test's sources and build as macros, which
# would give every test folder a different set of macros and keep the copy unused in all but
# one. They only serve QTEST_MAIN's and QFINDTESTDATA's search for test data, which no test
# here uses (each has its own main() and finds its files through tests/common), so the target
# keeps only QT_TESTLIB_LIB.
function(_restaurante_precompilar objetivos)
  if(NOT RESTAURANTE_CABECERAS_PRECOMPILADAS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
     OR NOT TARGET platform)
    return()
  endif()
  set(cabeceras_programa ${CMAKE_SOURCE_DIR}/cmake/cabeceras_comunes.h)
  set(cabeceras_bench ${cabeceras_programa})
  set(cabeceras_pruebas ${CMAKE_SOURCE_DIR}/cmake/cabeceras_pruebas.h)
  set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
  target_precompile_headers(platform PRIVATE ${cabeceras_programa})
  set(anfitrion_programa platform)
  foreach(clase IN ITEMS pruebas bench)
    set(anfitrion cabeceras_${clase})
    add_library(${anfitrion} OBJECT ${CMAKE_SOURCE_DIR}/cmake/cabeceras_comunes.cpp)
    target_link_libraries(${anfitrion} PRIVATE platform)
    if(clase STREQUAL "pruebas")
      target_link_libraries(${anfitrion} PRIVATE Qt6::Test)
    endif()
    _restaurante_opciones(${clase} opciones)
    target_compile_options(${anfitrion} PRIVATE ${opciones})
    set_target_properties(${anfitrion} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${anfitrion} PRIVATE ${cabeceras_${clase}})
    set(anfitrion_${clase} ${anfitrion})
  endforeach()
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    if(t STREQUAL "platform" OR NOT tipo MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    _restaurante_enlaza(${t} platform enlaza)
    _restaurante_clase(${t} clase)
    if(enlaza AND clase STREQUAL "pruebas")
      _restaurante_enlaza(${t} Qt6::Test enlaza)
    endif()
    if(NOT enlaza)
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM ${anfitrion_${clase}})
  endforeach()
  foreach(t IN LISTS objetivos)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      get_target_property(binaria ${t} BINARY_DIR)
      set_source_files_properties(${binaria}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# Whether one of target T's files (its sources and the headers beside them of the same name)
# declares a class or namespace for moc or includes moc output.
function(_restaurante_necesita_moc t salida)
  get_target_property(fuentes ${t} SOURCES)
  get_target_property(carpeta ${t} SOURCE_DIR)
  foreach(f IN LISTS fuentes)
    if(f MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${carpeta} OUTPUT_VARIABLE ruta)
    cmake_path(REMOVE_EXTENSION ruta LAST_ONLY OUTPUT_VARIABLE sin_extension)
    foreach(fichero IN ITEMS ${ruta} ${sin_extension}.h)
      if(EXISTS ${fichero} AND NOT IS_DIRECTORY ${fichero})
        file(STRINGS ${fichero} marcas REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \"(moc_[^\"]*|[^\"]*\\.moc)\"")
        if(marcas)
          set(${salida} ON PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set(${salida} OFF PARENT_SCOPE)
endfunction()

function(restaurante_velocidad_objetivos)
  _restaurante_objetivos(${CMAKE_SOURCE_DIR} objetivos)

  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    if(tipo MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      _restaurante_clase(${t} clase)
      _restaurante_opciones(${clase} opciones)
      if(opciones)
        set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS ${opciones})
      endif()
    endif()
  endforeach()
  foreach(t IN LISTS objetivos)
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(importado ${t} IMPORTED)
    if(automoc AND NOT importado)
      _restaurante_necesita_moc(${t} necesita)
      if(NOT necesita)
        set_target_properties(${t} PROPERTIES AUTOMOC OFF)
      endif()
    endif()
  endforeach()
  _restaurante_precompilar("${objetivos}")

  if(RESTAURANTE_COMPILACION_UNIFICADA)
    foreach(t IN LISTS objetivos)
      get_target_property(tipo ${t} TYPE)
      _restaurante_clase(${t} clase)
      if(clase STREQUAL "programa" AND tipo MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY)$")
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      endif()
    endforeach()
  endif()

  if(RESTAURANTE_MOC_PROYECTO AND TARGET Qt6::moc)
    get_target_property(MOC_REAL Qt6::moc LOCATION)
    # The compiler's own folders, quoted for the shell (none holds a space on a usual system).
    list(JOIN CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "\" \"" IMPLICITAS)
    set(IMPLICITAS "\"${IMPLICITAS}\"")
    configure_file(${CMAKE_SOURCE_DIR}/cmake/moc_proyecto.sh.in ${CMAKE_BINARY_DIR}/moc_proyecto.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    foreach(t IN LISTS objetivos)
      get_target_property(automoc ${t} AUTOMOC)
      if(automoc)
        set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc_proyecto.sh)
      endif()
    endforeach()
  endif()
endfunction()

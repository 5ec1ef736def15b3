# Third-party libraries, each behind one imported target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS xml adv core base)
add_library(vlx_wx INTERFACE)
target_compile_definitions(vlx_wx INTERFACE ${wxWidgets_DEFINITIONS}
                           $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
target_include_directories(vlx_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_options(vlx_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(vlx_wx INTERFACE ${wxWidgets_LIBRARIES})

pkg_check_modules(PODOFO REQUIRED IMPORTED_TARGET libpodofo)
add_library(vlx_podofo INTERFACE)
# PoDoFo's headers warn under C++17 and later: keep them out of our warnings.
target_include_directories(vlx_podofo SYSTEM INTERFACE ${PODOFO_INCLUDE_DIRS})
target_link_libraries(vlx_podofo INTERFACE PkgConfig::PODOFO)

# The XML parser that wxWidgets itself parses with; XML data files from
# outside are checked and read with it directly.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
add_library(vlx_expat INTERFACE)
target_include_directories(vlx_expat SYSTEM INTERFACE ${EXPAT_INCLUDE_DIRS})
target_link_libraries(vlx_expat INTERFACE PkgConfig::EXPAT)

pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Embedded fonts are cut down to the glyphs used with HarfBuzz's subsetter.
pkg_check_modules(HARFBUZZ_SUBSET REQUIRED IMPORTED_TARGET harfbuzz-subset)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
find_package(ZLIB REQUIRED)

find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY NAMES freeimage REQUIRED)
add_library(vlx_freeimage INTERFACE)
target_include_directories(vlx_freeimage SYSTEM INTERFACE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(vlx_freeimage INTERFACE ${FREEIMAGE_LIBRARY})
# The system loads FreeImage itself when it first reads an image; its code
# compiles against the header alone.
add_library(vlx_freeimage_headers INTERFACE)
target_include_directories(vlx_freeimage_headers SYSTEM INTERFACE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(vlx_freeimage_headers INTERFACE ${CMAKE_DL_LIBS})

# The format libraries FreeImage reads PNG, JPEG and TIFF files with, asked
# directly whether a file states its resolution, which FreeImage does not tell.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
find_package(JPEG REQUIRED)

find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY NAMES zint REQUIRED)
add_library(vlx_zint INTERFACE)
target_include_directories(vlx_zint SYSTEM INTERFACE ${ZINT_INCLUDE_DIR})
target_link_libraries(vlx_zint INTERFACE ${ZINT_LIBRARY})

# qpdf writes every output document and reads source files for the engine: it
# repairs damaged files that the other PDF library refuses.
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
add_library(vlx_qpdf INTERFACE)
target_include_directories(vlx_qpdf SYSTEM INTERFACE ${QPDF_INCLUDE_DIRS})
target_link_libraries(vlx_qpdf INTERFACE PkgConfig::QPDF)
# Every user of qpdf's headers takes its smart pointers as std::shared_ptr.
target_compile_definitions(vlx_qpdf INTERFACE POINTERHOLDER_TRANSITION=4)

# wxWidgets is built on GTK 3; the control kit asks GTK directly for the font
# resolution and adds its control style.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# The display connection under the toolkit: the plug-in and the viewer
# handle its loss themselves.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

find_package(GTest REQUIRED)

# A program or module loading the whole system binds some 52,000 symbols of
# it and of the hundred libraries the toolkit brings; the dynamic linker
# looks for each one library after library in load order, first through the
# program's libraries and then through those a module brought, so that
# order is a large part of the viewer's start. The libraries are named in
# the order of how many of those symbols each one defines (counted on a
# headless export with LD_DEBUG=bindings): the toolkit's core, the C
# library, the toolkit's base, GTK's OpenGL dispatch, PoDoFo's
# cryptography library, the C++ library, GLib, PoDoFo, qpdf, GTK and so
# on (FreeImage and its format libraries are loaded only when the first
# image is read); the toolkit's and GTK's own
# symbols too are bound by lookup. A library not found only keeps its place
# in the order; the order decides nothing but where a symbol is looked for
# first, as no two of them define one symbol differently.
function(vlx_find_toolkit_load_order)
  find_package(wxWidgets 3.2 QUIET COMPONENTS aui core base)
  pkg_check_modules(_VLX_EPOXY QUIET epoxy)
  pkg_check_modules(_VLX_CRYPTO QUIET libcrypto)
  set(_order)
  foreach(_entry wx:core libc.so.6 wx:base pc:epoxy pc:crypto libstdc++.so.6 libglib-2.0.so.0 podofo
                 libqpdf.so.29 libgtk-3.so.0 libgobject-2.0.so.0 wx:aui libnettle.so.8 libgnutls.so.30
                 libgdk-3.so.0 libgio-2.0.so.0 libdbus-1.so.3 libunistring.so.2 libX11.so.6 libcairo.so.2
                 libpango-1.0.so.0 libLerc.so.4 libpng16.so.16 libharfbuzz.so.0 liblcms2.so.2 libatk-1.0.so.0
                 libhogweed.so.6 libmount.so.1 libsystemd.so.0)
    set(_lib)
    if(_entry MATCHES "^wx:(.*)$")
      set(_lib ${wxWidgets_LIBRARIES})
      list(FILTER _lib INCLUDE REGEX "^-lwx_gtk[0-9]u_${CMAKE_MATCH_1}-|^-lwx_${CMAKE_MATCH_1}u-")
    elseif(_entry STREQUAL "pc:epoxy")
      set(_lib ${_VLX_EPOXY_LINK_LIBRARIES})
    elseif(_entry STREQUAL "pc:crypto")
      set(_lib ${_VLX_CRYPTO_LINK_LIBRARIES})
    elseif(_entry STREQUAL "podofo")
      set(_lib ${PODOFO_LINK_LIBRARIES})
    else()
      string(MAKE_C_IDENTIFIER "VLX_LOAD_${_entry}" _var)
      find_library(${_var} NAMES ${_entry})
      if(${_var})
        set(_lib ${${_var}})
      endif()
    endif()
    list(APPEND _order ${_lib})
  endforeach()
  set(VLX_TOOLKIT_LOAD_ORDER ${_order} PARENT_SCOPE)
endfunction()
vlx_find_toolkit_load_order()

# TARGET names those libraries first, in that order, even where it uses
# none of them itself.
function(vlx_load_toolkit_first target)
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${VLX_TOOLKIT_LOAD_ORDER}
                      "LINKER:--pop-state")
endfunction()

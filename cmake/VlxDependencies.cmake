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

find_package(GTest REQUIRED)

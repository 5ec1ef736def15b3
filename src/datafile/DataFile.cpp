/*
 * Defines wxWidgets' run-time class information for the abstract DataFile, under wxObject.
 */
#include "DataFile.h"

wxIMPLEMENT_ABSTRACT_CLASS(DataFile, wxObject);

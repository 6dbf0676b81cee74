// The program's entry: the toolkit's main creates the application object and runs it.
#include "guiApp.h"

wxIMPLEMENT_APP(guiFrmApp);

#include "forms/all/forms.h"

#include "forms/dirview/dirview.h"
#include "forms/editcom/editcom.h"
#include "forms/help/help.h"
#include "forms/mainmenu/mainmenu.h"
#include "forms/password/password.h"
#include "forms/titleedit/titleedit.h"

void defineMenuForms(tk::Toolkit& ui, System& sys) {
  definePasswordForm(ui, sys);
  defineMainMenu(ui, sys);
  defineEditor(ui, sys);
  defineBrowser(ui, sys);
  defineTitleEditor(ui, sys);
  defineHelpViewer(ui, sys);
}

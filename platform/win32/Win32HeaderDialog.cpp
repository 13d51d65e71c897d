#include "platform/win32/Win32HeaderDialog.h"

#include <windows.h>

#include <string>

#include "res/resource.h"

// The base of the image this code is linked into: Stats.dll, where the template is, and
// not the host's program.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace norvel {
namespace {

// Each control and the field it edits, in the order texts are exchanged.
struct Binding {
  int id;
  std::string HeaderDialogFields::*field;
};
constexpr Binding kBindings[] = {
    {IDC_CALLSIGN, &HeaderDialogFields::callsign}, {IDC_CLAIMED, &HeaderDialogFields::claimed},
    {IDC_CLUB, &HeaderDialogFields::club},         {IDC_CATEGORY, &HeaderDialogFields::category},
    {IDC_CONTEST, &HeaderDialogFields::contest},   {IDC_EMAIL, &HeaderDialogFields::email},
    {IDC_NAME, &HeaderDialogFields::name},         {IDC_OPERATORS, &HeaderDialogFields::operators},
    {IDC_SOAPBOX, &HeaderDialogFields::soapbox},   {IDC_ADDRESS, &HeaderDialogFields::address},
};

// What the dialog procedure is handed: the fields it edits and what it offers.
struct DialogData {
  HeaderDialogFields& fields;
  const HeaderDialogOffer& offer;
};

void showFields(HWND dialog, const HeaderDialogFields& fields, const HeaderDialogOffer& offer) {
  HWND categories = GetDlgItem(dialog, IDC_CATEGORY);
  for (const std::string& category : offer.categories) {
    SendMessageA(categories, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category.c_str()));
  }
  for (const Binding& b : kBindings) {
    const std::string& text = fields.*b.field;
    if (b.id == IDC_CATEGORY) {
      // A listed category is also selected in the list; any other stands in the edit field.
      const LRESULT listed = SendMessageA(categories, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(text.c_str()));
      if (listed != CB_ERR) {
        SendMessageA(categories, CB_SETCURSEL, static_cast<WPARAM>(listed), 0);
        continue;
      }
    }
    SetDlgItemTextA(dialog, b.id, text.c_str());
  }
}

std::string controlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

INT_PTR CALLBACK headerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing may unwind through the system's frames of the dialog loop.
  try {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      const auto& data = *reinterpret_cast<const DialogData*>(lParam);
      showFields(dialog, data.fields, data.offer);
      return TRUE;  // the focus goes to the first tab stop, SOAPBOX
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      auto& fields = reinterpret_cast<DialogData*>(GetWindowLongPtrA(dialog, DWLP_USER))->fields;
      HeaderDialogFields edited;
      for (const Binding& b : kBindings) edited.*b.field = controlText(dialog, b.id);
      fields = std::move(edited);
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
  } catch (...) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

bool Win32HeaderDialog::edit(HeaderDialogFields& fields) {
  const auto module = reinterpret_cast<HINSTANCE>(&__ImageBase);
  // The host calls from its user-interface thread, so its active window is this thread's.
  DialogData data{fields, offer_};
  const INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(IDD_HEADER), GetActiveWindow(), headerDialogProc,
                                         reinterpret_cast<LPARAM>(&data));
  return result == IDOK;
}

}  // namespace norvel

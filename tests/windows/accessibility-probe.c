/* What a screen reader reads of a window, read as a screen reader reads it: from another
 * process, through UI Automation (the interface that Narrator and NVDA use) or through the
 * older Active Accessibility (MSAA), which readers fall back on.
 *
 *   accessibility-probe.exe uia TITLE [OWNER]
 *       UI Automation: the element of the window, then every element below it (FindAll with
 *       the true condition), one a line: the control type, the name and, where the element
 *       has the Value pattern, its value, tab-separated. Where a call is not implemented
 *       (E_NOTIMPL), the next one that gives the same is taken, and a note on standard error
 *       says so once; where none gives the value, the lines go without it.
 *   accessibility-probe.exe uia-core TITLE [OWNER]
 *       the window's own element alone, through UI Automation's core calls
 *       (UiaNodeFromHandle, UiaGetPropertyValue): its control type, its name and the class
 *       name its provider gives (the toolkit's class of the window), tab-separated.
 *   accessibility-probe.exe msaa TITLE [OWNER]
 *       Active Accessibility: the window's client object (OBJID_CLIENT) and its children,
 *       depth first, one a line: the role, the name and the value, tab-separated, each
 *       indented by two blanks for each level below the client.
 *
 * The window is the visible top-level window titled TITLE; with OWNER, the one of them that
 * the visible window titled OWNER owns (a message box of that window).
 * Exit status 0 on success; 1 with the call that failed and its HRESULT on standard error
 * otherwise; 2 on bad usage. */
#define COBJMACROS
#include <windows.h>
#include <oleacc.h>
#include <stdio.h>
#include <wchar.h>

/* The build's own headers declare no UI Automation client: the few interfaces used here, with
 * the calls before the last one used standing in as slots, in the order of the interfaces'
 * definitions. */
typedef struct UiaElement UiaElement;
typedef struct UiaElementArray UiaElementArray;
typedef struct UiaCondition UiaCondition;
typedef struct UiaValuePattern UiaValuePattern;
typedef struct Uia Uia;

struct UiaVtbl {
    HRESULT(STDMETHODCALLTYPE *QueryInterface)(Uia *, REFIID, void **);
    ULONG(STDMETHODCALLTYPE *AddRef)(Uia *);
    ULONG(STDMETHODCALLTYPE *Release)(Uia *);
    void *CompareElements, *CompareRuntimeIds, *GetRootElement;
    HRESULT(STDMETHODCALLTYPE *ElementFromHandle)(Uia *, HWND, UiaElement **);
    void *ElementFromPoint, *GetFocusedElement, *GetRootElementBuildCache, *ElementFromHandleBuildCache,
        *ElementFromPointBuildCache, *GetFocusedElementBuildCache, *CreateTreeWalker, *get_ControlViewWalker,
        *get_ContentViewWalker, *get_RawViewWalker, *get_RawViewCondition, *get_ControlViewCondition,
        *get_ContentViewCondition, *CreateCacheRequest;
    HRESULT(STDMETHODCALLTYPE *CreateTrueCondition)(Uia *, UiaCondition **);
};
struct Uia { const struct UiaVtbl *lpVtbl; };

struct UiaElementVtbl {
    HRESULT(STDMETHODCALLTYPE *QueryInterface)(UiaElement *, REFIID, void **);
    ULONG(STDMETHODCALLTYPE *AddRef)(UiaElement *);
    ULONG(STDMETHODCALLTYPE *Release)(UiaElement *);
    void *SetFocus, *GetRuntimeId, *FindFirst;
    HRESULT(STDMETHODCALLTYPE *FindAll)(UiaElement *, int scope, UiaCondition *, UiaElementArray **);
    void *FindFirstBuildCache, *FindAllBuildCache, *BuildUpdatedCache;
    HRESULT(STDMETHODCALLTYPE *GetCurrentPropertyValue)(UiaElement *, int property, VARIANT *);
    HRESULT(STDMETHODCALLTYPE *GetCurrentPropertyValueEx)(UiaElement *, int property, BOOL ignore_default, VARIANT *);
    void *GetCachedPropertyValue, *GetCachedPropertyValueEx;
    HRESULT(STDMETHODCALLTYPE *GetCurrentPatternAs)(UiaElement *, int pattern, REFIID, void **);
    void *GetCachedPatternAs;
    HRESULT(STDMETHODCALLTYPE *GetCurrentPattern)(UiaElement *, int pattern, IUnknown **);
    void *GetCachedPattern, *GetCachedParent, *GetCachedChildren, *get_CurrentProcessId;
    HRESULT(STDMETHODCALLTYPE *get_CurrentControlType)(UiaElement *, int *);
    void *get_CurrentLocalizedControlType;
    HRESULT(STDMETHODCALLTYPE *get_CurrentName)(UiaElement *, BSTR *);
};
struct UiaElement { const struct UiaElementVtbl *lpVtbl; };

struct UiaElementArrayVtbl {
    HRESULT(STDMETHODCALLTYPE *QueryInterface)(UiaElementArray *, REFIID, void **);
    ULONG(STDMETHODCALLTYPE *AddRef)(UiaElementArray *);
    ULONG(STDMETHODCALLTYPE *Release)(UiaElementArray *);
    HRESULT(STDMETHODCALLTYPE *get_Length)(UiaElementArray *, int *);
    HRESULT(STDMETHODCALLTYPE *GetElement)(UiaElementArray *, int, UiaElement **);
};
struct UiaElementArray { const struct UiaElementArrayVtbl *lpVtbl; };

struct UiaConditionVtbl {
    HRESULT(STDMETHODCALLTYPE *QueryInterface)(UiaCondition *, REFIID, void **);
    ULONG(STDMETHODCALLTYPE *AddRef)(UiaCondition *);
    ULONG(STDMETHODCALLTYPE *Release)(UiaCondition *);
};
struct UiaCondition { const struct UiaConditionVtbl *lpVtbl; };

struct UiaValuePatternVtbl {
    HRESULT(STDMETHODCALLTYPE *QueryInterface)(UiaValuePattern *, REFIID, void **);
    ULONG(STDMETHODCALLTYPE *AddRef)(UiaValuePattern *);
    ULONG(STDMETHODCALLTYPE *Release)(UiaValuePattern *);
    void *SetValue;
    HRESULT(STDMETHODCALLTYPE *get_CurrentValue)(UiaValuePattern *, BSTR *);
};
struct UiaValuePattern { const struct UiaValuePatternVtbl *lpVtbl; };

static const CLSID clsid_automation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
static const IID iid_automation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
static const IID iid_value_pattern = {0xa94cd8b1, 0x0844, 0x4cd6, {0x9d, 0x2d, 0x64, 0x05, 0x37, 0xab, 0x39, 0xe9}};
/* Of its own too: the oleacc import library gives IID_IAccessible as code, not as data. */
static const IID iid_accessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
enum {
    scope_descendants = 4, value_pattern_id = 10002, first_control_type = 50000,
    value_pattern_available_id = 30043, value_value_id = 30045
};

/* The control types by their ids from 50000 on. */
static const char *const control_types[] = {
    "Button", "Calendar", "CheckBox", "ComboBox", "Edit", "Hyperlink", "Image", "ListItem", "List", "Menu",
    "MenuBar", "MenuItem", "ProgressBar", "RadioButton", "ScrollBar", "Slider", "Spinner", "StatusBar", "Tab",
    "TabItem", "Text", "ToolBar", "ToolTip", "Tree", "TreeItem", "Custom", "Group", "Thumb", "DataGrid",
    "DataItem", "Document", "SplitButton", "Window", "Pane", "Header", "HeaderItem", "Table", "TitleBar",
    "Separator", "SemanticZoom", "AppBar"};

static int call_failed(const char *call, HRESULT result)
{
    fprintf(stderr, "accessibility-probe: %s failed: HRESULT 0x%08lx\n", call, (unsigned long)result);
    return 1;
}

/* Text as UTF-8 on standard output; tabs and line breaks inside it shown as \t and \n, so
 * that each element keeps its one line. */
static void put_text(const wchar_t *text)
{
    for (; text && *text; text++) {
        if (*text == L'\t' || *text == L'\n' || *text == L'\r' || *text == L'\\') {
            fputs(*text == L'\t' ? "\\t" : *text == L'\n' ? "\\n" : *text == L'\r' ? "\\r" : "\\\\", stdout);
            continue;
        }
        char bytes[8];
        int units = IS_HIGH_SURROGATE(text[0]) && IS_LOW_SURROGATE(text[1]) ? 2 : 1;
        int length = WideCharToMultiByte(CP_UTF8, 0, text, units, bytes, sizeof bytes, NULL, NULL);
        fwrite(bytes, 1, length > 0 ? (size_t)length : 0, stdout);
        text += units - 1;
    }
}

static void call_noted(const char *call, HRESULT result, const char *instead)
{
    fprintf(stderr, "accessibility-probe: note: %s failed: HRESULT 0x%08lx; %s\n", call, (unsigned long)result, instead);
}

/* A property of the element; where GetCurrentPropertyValue is not implemented, through
 * GetCurrentPropertyValueEx with the defaults, which is the same (said once). */
static HRESULT property_value(UiaElement *element, int property, const char *name, VARIANT *value)
{
    static int noted, noted_ex[2];  /* each said once: the call, and the availability and value by it */
    HRESULT result = element->lpVtbl->GetCurrentPropertyValue(element, property, value);
    if (result == E_NOTIMPL) {
        if (!noted++)
            call_noted("IUIAutomationElement::GetCurrentPropertyValue", result, "GetCurrentPropertyValueEx instead");
        result = element->lpVtbl->GetCurrentPropertyValueEx(element, property, FALSE, value);
    }
    if (FAILED(result)) {
        char call[160];
        snprintf(call, sizeof call, "IUIAutomationElement::GetCurrentPropertyValueEx(%s)", name);
        if (result != E_NOTIMPL)
            call_failed(call, result);
        else if (!noted_ex[property == value_value_id]++)
            call_noted(call, result, "going without it");
    }
    return result;
}

/* The value the element's Value pattern gives, in *VALUE, or NULL where it has no such
 * pattern (or no call here gives it: S_FALSE). GetCurrentPatternAs is the call that readers
 * make; where it is not implemented, GetCurrentPattern gives the same pattern, and where that
 * is not either, the pattern's properties (its availability and UIA_ValueValuePropertyId). */
static HRESULT current_value(UiaElement *element, BSTR *value)
{
    static int noted_as, noted_pattern;
    UiaValuePattern *pattern = NULL;
    *value = NULL;
    HRESULT result = element->lpVtbl->GetCurrentPatternAs(element, value_pattern_id, &iid_value_pattern, (void **)&pattern);
    if (result == E_NOTIMPL) {
        if (!noted_as++)
            call_noted("IUIAutomationElement::GetCurrentPatternAs(UIA_ValuePatternId)", result, "GetCurrentPattern instead");
        IUnknown *any = NULL;
        result = element->lpVtbl->GetCurrentPattern(element, value_pattern_id, &any);
        if (SUCCEEDED(result) && any) {
            result = IUnknown_QueryInterface(any, &iid_value_pattern, (void **)&pattern);
            IUnknown_Release(any);
            if (FAILED(result))
                return call_failed("IUnknown::QueryInterface(IID_IUIAutomationValuePattern)", result), result;
        }
    }
    if (result == E_NOTIMPL) {
        if (!noted_pattern++)
            call_noted("IUIAutomationElement::GetCurrentPattern(UIA_ValuePatternId)", result,
                       "the pattern's properties read with GetCurrentPropertyValue instead");
        VARIANT available, text;
        VariantInit(&available);
        VariantInit(&text);
        /* Where the availability is not told, the value itself tells: an element without the
         * pattern gives the value "not supported", which is no text. */
        result = property_value(element, value_pattern_available_id, "UIA_IsValuePatternAvailablePropertyId", &available);
        if (FAILED(result) && result != E_NOTIMPL)
            return result;
        if (SUCCEEDED(result) && (available.vt != VT_BOOL || !available.boolVal))
            return S_OK;
        result = property_value(element, value_value_id, "UIA_ValueValuePropertyId", &text);
        if (result == E_NOTIMPL)
            return S_FALSE;  /* no way to the value: the element's line goes without it */
        if (FAILED(result))
            return result;
        if (text.vt == VT_BSTR)
            *value = text.bstrVal;
        else
            VariantClear(&text);
        return S_OK;
    }
    if (FAILED(result))
        return call_failed("IUIAutomationElement::GetCurrentPattern(UIA_ValuePatternId)", result), result;
    if (!pattern)
        return S_OK;
    result = pattern->lpVtbl->get_CurrentValue(pattern, value);
    pattern->lpVtbl->Release(pattern);
    if (FAILED(result))
        call_failed("IUIAutomationValuePattern::get_CurrentValue", result);
    else if (!*value)
        *value = SysAllocString(L"");
    return result;
}

/* One element's line; its Value pattern's value only where it has one. */
static int put_element(UiaElement *element)
{
    int type = 0;
    BSTR name = NULL;
    HRESULT result = element->lpVtbl->get_CurrentControlType(element, &type);
    if (FAILED(result))
        return call_failed("IUIAutomationElement::get_CurrentControlType", result);
    result = element->lpVtbl->get_CurrentName(element, &name);
    if (FAILED(result))
        return call_failed("IUIAutomationElement::get_CurrentName", result);
    int index = type - first_control_type;
    if (index >= 0 && index < (int)(sizeof control_types / sizeof *control_types))
        fputs(control_types[index], stdout);
    else
        printf("type %d", type);
    putchar('\t');
    put_text(name);
    SysFreeString(name);
    BSTR value = NULL;
    if (FAILED(current_value(element, &value)))
        return 1;
    if (value) {
        putchar('\t');
        put_text(value);
        SysFreeString(value);
    }
    putchar('\n');
    return 0;
}

static int read_automation(HWND window)
{
    Uia *automation = NULL;
    HRESULT result = CoCreateInstance(&clsid_automation, NULL, CLSCTX_INPROC_SERVER, &iid_automation,
                                      (void **)&automation);
    if (FAILED(result))
        return call_failed("CoCreateInstance(CLSID_CUIAutomation)", result);
    UiaElement *root = NULL;
    result = automation->lpVtbl->ElementFromHandle(automation, window, &root);
    if (FAILED(result) || !root)
        return call_failed("IUIAutomation::ElementFromHandle", FAILED(result) ? result : E_POINTER);
    if (put_element(root))
        return 1;
    UiaCondition *all = NULL;
    result = automation->lpVtbl->CreateTrueCondition(automation, &all);
    if (FAILED(result))
        return call_failed("IUIAutomation::CreateTrueCondition", result);
    UiaElementArray *found = NULL;
    result = root->lpVtbl->FindAll(root, scope_descendants, all, &found);
    if (FAILED(result) || !found)
        return call_failed("IUIAutomationElement::FindAll(TreeScope_Descendants, true condition)",
                           FAILED(result) ? result : E_POINTER);
    int count = 0;
    result = found->lpVtbl->get_Length(found, &count);
    if (FAILED(result))
        return call_failed("IUIAutomationElementArray::get_Length", result);
    for (int i = 0; i < count; i++) {
        UiaElement *element = NULL;
        result = found->lpVtbl->GetElement(found, i, &element);
        if (FAILED(result))
            return call_failed("IUIAutomationElementArray::GetElement", result);
        if (put_element(element))
            return 1;
        element->lpVtbl->Release(element);
    }
    found->lpVtbl->Release(found);
    all->lpVtbl->Release(all);
    root->lpVtbl->Release(root);
    automation->lpVtbl->Release(automation);
    return 0;
}

/* The window's own element through the calls of UI Automation's core, on which the client
 * above is built: its control type, name and class name. Only that element: taking the elements below it
 * this way makes Wine 8.0's core, in the program's process, wait for its own main thread,
 * and the program hangs. */
typedef void *HUIANODE;
enum { control_type_id = 30003, name_id = 30005, class_name_id = 30012 };

static int read_core(HWND window)
{
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    if (!core)
        return call_failed("LoadLibraryW(uiautomationcore.dll)", HRESULT_FROM_WIN32(GetLastError()));
    HRESULT(WINAPI * node_from_handle)(HWND, HUIANODE *) =
        (HRESULT(WINAPI *)(HWND, HUIANODE *))(void *)GetProcAddress(core, "UiaNodeFromHandle");
    HRESULT(WINAPI * property_of)(HUIANODE, int, VARIANT *) =
        (HRESULT(WINAPI *)(HUIANODE, int, VARIANT *))(void *)GetProcAddress(core, "UiaGetPropertyValue");
    BOOL(WINAPI * release)(HUIANODE) = (BOOL(WINAPI *)(HUIANODE))(void *)GetProcAddress(core, "UiaNodeRelease");
    if (!node_from_handle || !property_of || !release)
        return call_failed("GetProcAddress(UiaNodeFromHandle, UiaGetPropertyValue, UiaNodeRelease)",
                           HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
    HUIANODE node = NULL;
    HRESULT result = node_from_handle(window, &node);
    if (FAILED(result) || !node)
        return call_failed("UiaNodeFromHandle", FAILED(result) ? result : E_POINTER);
    VARIANT type, name, class_name;
    VariantInit(&type);
    VariantInit(&name);
    VariantInit(&class_name);
    result = property_of(node, control_type_id, &type);
    if (FAILED(result))
        return call_failed("UiaGetPropertyValue(UIA_ControlTypePropertyId)", result);
    result = property_of(node, name_id, &name);
    if (FAILED(result))
        return call_failed("UiaGetPropertyValue(UIA_NamePropertyId)", result);
    result = property_of(node, class_name_id, &class_name);
    if (FAILED(result))
        return call_failed("UiaGetPropertyValue(UIA_ClassNamePropertyId)", result);
    int index = type.vt == VT_I4 ? type.lVal - first_control_type : -1;
    if (index >= 0 && index < (int)(sizeof control_types / sizeof *control_types))
        fputs(control_types[index], stdout);
    else
        printf("type of variant type %d", type.vt);
    putchar('\t');
    put_text(name.vt == VT_BSTR ? name.bstrVal : L"(no name)");
    putchar('\t');
    put_text(class_name.vt == VT_BSTR ? class_name.bstrVal : L"(no class name)");
    putchar('\n');
    VariantClear(&name);
    VariantClear(&class_name);
    release(node);
    return 0;
}

/* The roles a window of push buttons, labels and fields is made of, by their numbers. */
static void put_role(const VARIANT *role)
{
    static const struct { long role; const char *name; } roles[] = {
        {ROLE_SYSTEM_TITLEBAR, "title bar"}, {ROLE_SYSTEM_MENUBAR, "menu bar"},
        {ROLE_SYSTEM_SCROLLBAR, "scroll bar"}, {ROLE_SYSTEM_ALERT, "alert"},
        {ROLE_SYSTEM_WINDOW, "window"}, {ROLE_SYSTEM_CLIENT, "client"}, {ROLE_SYSTEM_PANE, "pane"},
        {ROLE_SYSTEM_DIALOG, "dialog"}, {ROLE_SYSTEM_GROUPING, "grouping"}, {ROLE_SYSTEM_GRAPHIC, "graphic"},
        {ROLE_SYSTEM_STATICTEXT, "static text"}, {ROLE_SYSTEM_TEXT, "editable text"},
        {ROLE_SYSTEM_PUSHBUTTON, "push button"}};
    if (role->vt != VT_I4) {
        printf("role of variant type %d", role->vt);
        return;
    }
    for (size_t i = 0; i < sizeof roles / sizeof *roles; i++) {
        if (roles[i].role == role->lVal) {
            fputs(roles[i].name, stdout);
            return;
        }
    }
    printf("role %ld", role->lVal);
}

/* One object's line and, below it, its children's; SELF is CHILDID_SELF of the object or a
 * simple child's number in it. */
static int put_accessible(IAccessible *object, long self, int depth)
{
    VARIANT which, role;
    BSTR name = NULL, value = NULL;
    VariantInit(&which);
    VariantInit(&role);
    which.vt = VT_I4;
    which.lVal = self;
    HRESULT result = IAccessible_get_accRole(object, which, &role);
    if (FAILED(result))
        return call_failed("IAccessible::get_accRole", result);
    /* An object may have no name or value (S_FALSE, or an error it gives for none). */
    IAccessible_get_accName(object, which, &name);
    IAccessible_get_accValue(object, which, &value);
    for (int i = 0; i < depth; i++)
        fputs("  ", stdout);
    put_role(&role);
    putchar('\t');
    put_text(name);
    putchar('\t');
    put_text(value);
    putchar('\n');
    SysFreeString(name);
    SysFreeString(value);
    VariantClear(&role);
    if (self != CHILDID_SELF)
        return 0;
    long count = 0;
    result = IAccessible_get_accChildCount(object, &count);
    if (FAILED(result))
        return call_failed("IAccessible::get_accChildCount", result);
    for (long i = 1; i <= count; i++) {
        IDispatch *child = NULL;
        which.lVal = i;
        result = IAccessible_get_accChild(object, which, &child);
        if (FAILED(result))
            return call_failed("IAccessible::get_accChild", result);
        if (!child) {  /* a simple element, which its parent answers for */
            if (put_accessible(object, i, depth + 1))
                return 1;
            continue;
        }
        IAccessible *accessible = NULL;
        result = IDispatch_QueryInterface(child, &iid_accessible, (void **)&accessible);
        IDispatch_Release(child);
        if (FAILED(result))
            return call_failed("IDispatch::QueryInterface(IID_IAccessible)", result);
        int failed = put_accessible(accessible, CHILDID_SELF, depth + 1);
        IAccessible_Release(accessible);
        if (failed)
            return 1;
    }
    return 0;
}

static int read_active_accessibility(HWND window)
{
    IAccessible *client = NULL;
    HRESULT result = AccessibleObjectFromWindow(window, (DWORD)OBJID_CLIENT, &iid_accessible, (void **)&client);
    if (FAILED(result) || !client)
        return call_failed("AccessibleObjectFromWindow(OBJID_CLIENT)", FAILED(result) ? result : E_POINTER);
    int failed = put_accessible(client, CHILDID_SELF, 0);
    IAccessible_Release(client);
    return failed;
}

struct wanted {
    const wchar_t *title;
    HWND owner;
    HWND found;
};

static BOOL CALLBACK match_window(HWND window, LPARAM wanted_window)
{
    struct wanted *wanted = (struct wanted *)wanted_window;
    wchar_t text[256] = L"";
    if (!IsWindowVisible(window) || !GetWindowTextW(window, text, 256) || wcscmp(text, wanted->title))
        return TRUE;
    if (wanted->owner && GetWindow(window, GW_OWNER) != wanted->owner)
        return TRUE;
    wanted->found = window;
    return FALSE;
}

static HWND find_window(const wchar_t *title, HWND owner)
{
    struct wanted wanted = {title, owner, NULL};
    EnumWindows(match_window, (LPARAM)&wanted);
    return wanted.found;
}

int wmain(int argc, wchar_t **argv)
{
    static const struct { const wchar_t *mode; int (*read)(HWND); } modes[] = {
        {L"uia", read_automation}, {L"uia-core", read_core}, {L"msaa", read_active_accessibility}};
    int (*read)(HWND) = NULL;
    for (size_t i = 0; argc >= 2 && i < sizeof modes / sizeof *modes; i++)
        if (!wcscmp(argv[1], modes[i].mode))
            read = modes[i].read;
    if ((argc != 3 && argc != 4) || !read) {
        fprintf(stderr, "usage: accessibility-probe.exe uia|uia-core|msaa TITLE [OWNER]\n");
        return 2;
    }
    HWND owner = NULL;
    if (argc == 4 && !(owner = find_window(argv[3], NULL))) {
        fprintf(stderr, "accessibility-probe: no visible window titled %ls\n", argv[3]);
        return 1;
    }
    HWND window = find_window(argv[2], owner);
    if (!window) {
        fprintf(stderr, "accessibility-probe: no visible window titled %ls%ls%ls\n", argv[2],
                owner ? L" owned by the window titled " : L"", owner ? argv[3] : L"");
        return 1;
    }
    HRESULT result = CoInitializeEx(NULL, COINIT_MULTITHREADED);
    if (FAILED(result))
        return call_failed("CoInitializeEx", result);
    int failed = read(window);
    fflush(stdout);
    CoUninitialize();
    return failed;
}

/*
 * The boundary between the host application and an add-on module.
 *
 * Plain C: the host and the add-on may come from different compilers, so everything that
 * crosses is a fixed-width field in a record the caller owns. The host hands the add-on one
 * function, `call`, that dispatches by a four-character selector; the add-on hands the host its
 * entry points and, later, handler functions inside registration records.
 */
#ifndef NORDLINT_HOST_ABI_H
#define NORDLINT_HOST_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NL_FOURCC(a, b, c, d)                                                                                \
    ((uint32_t)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) |                            \
                ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

#define NL_ABI_VERSION 1u

/* Error codes the kit itself produces; every other non-zero code is the host's. */
#define NL_ERR_UNAVAILABLE ((int32_t)0x81060387)     /* the host's table does not offer the operation */
#define NL_ERR_NOT_INITIALISED ((int32_t)0x81060001) /* an entry point ran before the table came */
/* The host's answer when what a call names does not exist: an add-on data entry, a menu, a
 * palette, a view, the active window. Any other non-zero code from reading an add-on data entry
 * means the host could not say what it holds. */
#define NL_ERR_NO_ENTRY ((int32_t)0x81060030)
/* What every function the host calls answers when the add-on failed inside (out of memory, say):
 * nothing it changed is left half done. */
#define NL_ERR_ADDON_FAILED ((int32_t)0x81060050)

/* The add-on kind the environment check returns. */
#define NL_ADDON_KIND_NORMAL 2

/* Project event codes, one per handler call; a subscription mask is their union. */
#define NL_EVENT_NEW_PROJECT 0x1
#define NL_EVENT_NEW_PROJECT_RESET 0x2
#define NL_EVENT_PROJECT_OPENED 0x4
#define NL_EVENT_PROJECT_CLOSED 0x20
/* The project is about to be saved: what the add-on keeps for it goes into the project now. */
#define NL_EVENT_PROJECT_BEFORE_SAVE 0x100
#define NL_EVENT_SHARED_CHANGES 0x10000
#define NL_EVENT_WINDOW_CHANGED 0x80000

/* View events: code 8 is a view opened from a navigator map; map 2 is the View Map. */
#define NL_VIEW_EVENT_OPENED 8
#define NL_NAVIGATOR_VIEW_MAP 2

/* Messages the host sends a registered palette. */
#define NL_PALETTE_CLOSE 1
#define NL_PALETTE_HIDE 2       /* hide for a while */
#define NL_PALETTE_SHOW_AGAIN 3 /* the while is over */
#define NL_PALETTE_DISABLE 4
#define NL_PALETTE_ENABLE 5
#define NL_PALETTE_OPEN 6
#define NL_PALETTE_IS_VISIBLE 7 /* param: one byte, 1 when visible */
#define NL_PALETTE_QUERY 8      /* param: a 32-bit answer */

/* Selectors. The first character sits in the most significant byte. */
enum NlSelector {
    NL_SEL_GET_PLACE = NL_FOURCC('G', 'P', 'L', 'A'),          /* NlPlaceRecord* */
    NL_SEL_SET_PLACE = NL_FOURCC('C', 'P', 'L', 'A'),          /* NlPlaceRecord* */
    NL_SEL_CAN_CHANGE_PLACE = NL_FOURCC('C', 'C', 'P', 'L'),   /* NlCanChangePlace*; non-zero: locked */
    NL_SEL_GET_GEO = NL_FOURCC('G', 'G', 'E', 'O'),            /* NlGeoLocation* */
    NL_SEL_SET_GEO = NL_FOURCC('S', 'G', 'E', 'O'),            /* NlGeoLocation* */
    NL_SEL_CALC_SUN = NL_FOURCC('C', 'S', 'U', 'N'),           /* NlPlaceRecord* (fills the sun angles) */
    NL_SEL_GET_3D = NL_FOURCC('G', 'P', '3', 'D'),             /* NlProjection3D* */
    NL_SEL_SET_3D = NL_FOURCC('C', 'P', '3', 'D'),             /* NlSet3D* */
    NL_SEL_GET_WINDOW = NL_FOURCC('G', 'W', 'I', 'N'),         /* NlWindowIdentity* (the active window) */
    NL_SEL_GET_NAV_ITEM = NL_FOURCC('G', 'N', 'I', 'T'),       /* NlNavigatorQuery* */
    NL_SEL_GET_MENU_FLAGS = NL_FOURCC('G', 'M', 'I', 'F'),     /* NlMenuItemFlags* */
    NL_SEL_SET_MENU_FLAGS = NL_FOURCC('S', 'M', 'I', 'F'),     /* NlMenuItemFlags* */
    NL_SEL_REPORT = NL_FOURCC('R', 'E', 'P', 'T'),             /* NlReport* */
    NL_SEL_GET_ADDON_DATA = NL_FOURCC('G', 'A', 'D', 'T'),     /* NlAddOnDataCall* */
    NL_SEL_SET_ADDON_DATA = NL_FOURCC('S', 'A', 'D', 'T'),     /* NlAddOnDataCall*; entry null = remove */
    NL_SEL_GET_PREFS = NL_FOURCC('G', 'P', 'R', 'F'),          /* NlPreferences* */
    NL_SEL_SET_PREFS = NL_FOURCC('S', 'P', 'R', 'F'),          /* NlPreferences* */
    NL_SEL_POST_COMMAND = NL_FOURCC('P', 'C', 'M', 'D'),       /* NlPostCommand*; any thread */
    NL_SEL_REGISTER_MENU = NL_FOURCC('R', 'M', 'N', 'U'),      /* NlMenuRegistration*; no token */
    NL_SEL_INSTALL_MENU = NL_FOURCC('I', 'M', 'N', 'U'),       /* NlMenuHandlerInstall* */
    NL_SEL_DECLARE_COMMAND = NL_FOURCC('D', 'C', 'M', 'D'),    /* NlCommandDeclaration*; no token */
    NL_SEL_INSTALL_COMMAND = NL_FOURCC('I', 'C', 'M', 'D'),    /* NlCommandHandlerInstall* */
    NL_SEL_REGISTER_PALETTE = NL_FOURCC('R', 'P', 'A', 'L'),   /* NlPaletteRegistration* */
    NL_SEL_UNREGISTER_PALETTE = NL_FOURCC('U', 'P', 'A', 'L'), /* NlPaletteRegistration* (refId only) */
    NL_SEL_KEEP_LOADED = NL_FOURCC('K', 'E', 'E', 'P'),        /* NlKeepLoaded* */
    NL_SEL_PROJECT_EVENTS = NL_FOURCC('P', 'E', 'V', 'T'),     /* NlProjectEventSubscription* */
    NL_SEL_VIEW_EVENTS = NL_FOURCC('V', 'E', 'V', 'T')         /* NlViewEventSubscription* */
};

/* A GUID as sixteen bytes in the order its text is written. */
typedef struct NlGuidBytes {
    uint8_t bytes[16];
} NlGuidBytes;

/* Host memory handle: a pointer to the block's current address, so the block may move. */
typedef char** NlHandle;

typedef struct NlDateTime {
    uint16_t year, month, day, hour, minute, second;
} NlDateTime;

typedef struct NlPlaceRecord {
    double latitude;  /* degrees, north positive */
    double longitude; /* degrees, east positive */
    double altitude;  /* metres */
    double north;     /* radians, counter-clockwise from the project X axis */
    NlDateTime dateTime;
    uint8_t dateTimeFlag; /* the host's summer-time flag byte */
    uint8_t reserved0[3];
    int32_t timeZoneMinutes;
    double sunAngleA; /* radians: azimuth in the project's angle convention */
    double sunAngleB; /* radians: altitude above the horizon */
    uint8_t reserved[32];
} NlPlaceRecord;

typedef struct NlCanChangePlace {
    uint8_t interactive;
    uint8_t reserved[7];
} NlCanChangePlace;

#define NL_GEO_STRING_COUNT 6
#define NL_GEO_STRING_CHARS 128

typedef struct NlGeoLocation {
    double north;      /* radians */
    double directionX; /* unit vector that turns with the north */
    double directionY;
    /* Survey texts (datum, projection, zone, ...) the host keeps; NUL-terminated UTF-16. */
    uint16_t strings[NL_GEO_STRING_COUNT][NL_GEO_STRING_CHARS];
    uint8_t reserved[32];
} NlGeoLocation;

/* The 3D projection's kinds, and its sun's: one that follows the site, date and time, or one
 * that stays at its two angles. */
#define NL_PROJECTION_KIND_PERSPECTIVE 1
#define NL_PROJECTION_KIND_PARALLEL 2
#define NL_SUN_KIND_FIXED 0
#define NL_SUN_KIND_FOLLOWS_SITE 1

typedef struct NlProjection3D {
    uint8_t projectionKind; /* NL_PROJECTION_KIND_... */
    uint8_t dateTimeFlag;
    uint8_t reserved0[2];
    int32_t sunKind; /* NL_SUN_KIND_... */
    double sunAngleA;
    double sunAngleB;
    NlDateTime dateTime;
    uint8_t reserved[36];
} NlProjection3D;

typedef struct NlSet3D {
    const NlProjection3D* settings;
    const void* extra; /* always null from this add-on */
} NlSet3D;

typedef struct NlWindowIdentity {
    int32_t typeCode;
    uint8_t reserved0[4];
    NlGuidBytes databaseGuid;
    uint8_t reserved[16];
} NlWindowIdentity;

#define NL_NAV_NAME_CHARS 256

typedef struct NlNavigatorItem {
    uint16_t name[NL_NAV_NAME_CHARS]; /* UTF-16 at the head of the record; NUL-terminated
                                         unless it fills the array */
    NlGuidBytes guid;
    NlWindowIdentity window; /* the window the view opens into */
    uint8_t reserved[32];
} NlNavigatorItem;

typedef struct NlNavigatorQuery {
    NlGuidBytes guid;
    int32_t navigatorMap;
    uint8_t reserved0[4];
    NlNavigatorItem* item;
} NlNavigatorQuery;

typedef struct NlMenuItemFlags {
    int16_t menuResId;
    uint8_t reserved0[2];
    int32_t itemIndex;
    uint32_t flags; /* 0x2: checked */
    uint8_t reserved[4];
} NlMenuItemFlags;

#define NL_MENU_FLAG_CHECKED 0x2u

typedef struct NlReport {
    const uint16_t* text; /* UTF-16 */
    uint32_t length;      /* code units */
    uint8_t alert;        /* non-zero: the user is shown the line too */
    uint8_t reserved[3];
} NlReport;

typedef struct NlAddOnDataEntry {
    int32_t dataVersion;
    int32_t platformSign;
    NlHandle handle;
    uint8_t reserved[32];
} NlAddOnDataEntry;

typedef struct NlAddOnDataCall {
    const uint16_t* name; /* UTF-16 */
    uint32_t nameLength;
    uint8_t reserved0[4];
    NlAddOnDataEntry* entry; /* get: filled, the caller owns the handle; store: copied; null: remove */
} NlAddOnDataCall;

typedef struct NlPreferences {
    int32_t version;
    uint32_t size;
    void* buffer; /* get with null: only version and size are reported */
} NlPreferences;

typedef struct NlModuleId {
    uint32_t developerId;
    uint32_t localId;
} NlModuleId;

typedef struct NlPostCommand {
    NlModuleId target;
    uint32_t commandCode;
    int32_t commandVersion;
    NlHandle parameters;
    uint8_t silent;
    uint8_t reserved0[7];
    void (*completion)(int32_t result); /* may be null */
} NlPostCommand;

typedef struct NlMenuParams {
    int16_t menuResId;
    uint8_t reserved0[2];
    int32_t itemIndex;
} NlMenuParams;

typedef int32_t (*NlMenuHandler)(const NlMenuParams* params);
typedef int32_t (*NlCommandHandler)(NlHandle parameters, void* result, uint8_t silent);
typedef int32_t (*NlPaletteHandler)(int32_t refId, int32_t message, intptr_t param);
typedef int32_t (*NlProjectEventHandler)(int32_t eventCode);

typedef struct NlViewEvent {
    int32_t eventCode;
    uint8_t reserved0[4];
    NlGuidBytes itemGuid; /* 8 bytes from the start */
    uint8_t reserved[16];
} NlViewEvent;

typedef int32_t (*NlViewEventHandler)(const NlViewEvent* event);

typedef struct NlMenuRegistration {
    int16_t menuResId;
    int16_t secondResId;
    int32_t menuGroupCode;
    uint32_t flags;
} NlMenuRegistration;

typedef struct NlMenuHandlerInstall {
    int16_t menuResId;
    uint8_t reserved0[6];
    NlMenuHandler handler;
} NlMenuHandlerInstall;

typedef struct NlCommandDeclaration {
    uint32_t commandCode;
    int32_t commandVersion;
} NlCommandDeclaration;

typedef struct NlCommandHandlerInstall {
    uint32_t commandCode;
    int32_t commandVersion;
    NlCommandHandler handler;
} NlCommandHandlerInstall;

typedef struct NlPaletteRegistration {
    int32_t refId;
    uint8_t reserved0[4];
    NlPaletteHandler handler; /* null for unregistration */
    uint64_t flags;
    NlGuidBytes guid;
} NlPaletteRegistration;

typedef struct NlKeepLoaded {
    uint8_t keep;
    uint8_t reserved[7];
} NlKeepLoaded;

typedef struct NlProjectEventSubscription {
    uint32_t mask;
    uint8_t reserved0[4];
    NlProjectEventHandler handler;
} NlProjectEventSubscription;

typedef struct NlViewEventSubscription {
    uint32_t mask;
    int32_t navigatorMap;
    NlViewEventHandler handler;
} NlViewEventSubscription;

/* What the host hands the add-on. `call` returns 0 for success. */
typedef struct NlHostTable {
    uint32_t size; /* sizeof(NlHostTable) as the host was built */
    uint32_t version;
    int32_t (*call)(void* token, uint32_t selector, void* record);
} NlHostTable;

/* Written by the kit's environment-check wrapper; UTF-16, NUL-terminated. */
#define NL_ENV_NAME_CHARS 128
#define NL_ENV_DESCRIPTION_CHARS 512

typedef struct NlEnvironment {
    uint16_t name[NL_ENV_NAME_CHARS];
    uint16_t description[NL_ENV_DESCRIPTION_CHARS];
} NlEnvironment;

/* What the add-on hands the host: its four entry points, reached through the kit's wrappers. */
typedef struct NlEntryTable {
    uint32_t size;
    uint32_t version;
    int32_t (*reportAddOnInfo)(NlEnvironment* environment); /* returns the add-on kind */
    int32_t (*declareInterface)(void);
    int32_t (*startUp)(void* token);
    int32_t (*shutDown)(void);
} NlEntryTable;

/* The two functions a module exports. */
typedef int32_t (*NlGetExportedFuncAddrs)(uint32_t abiVersion, NlEntryTable* entries);
typedef int32_t (*NlSetImportedFuncAddrs)(const NlHostTable* table);

#define NL_EXPORT_GET_ENTRIES "GetExportedFuncAddrs"
#define NL_EXPORT_SET_TABLE "SetImportedFuncAddrs"

#ifdef __cplusplus
}
#endif

/* Offsets the host relies on, whoever compiled either side. */
#ifdef __cplusplus
#define NL_ABI_ASSERT(cond, what) static_assert(cond, what)
#else
#define NL_ABI_ASSERT(cond, what) _Static_assert(cond, what)
#endif
NL_ABI_ASSERT(offsetof(NlViewEvent, itemGuid) == 8, "the view's GUID sits 8 bytes into the event");
NL_ABI_ASSERT(offsetof(NlNavigatorItem, name) == 0, "the view's name heads the navigator item");
NL_ABI_ASSERT(sizeof(NlGuidBytes) == 16, "a GUID is sixteen bytes");
NL_ABI_ASSERT(sizeof(NlMenuParams) == 8 && offsetof(NlMenuParams, menuResId) == 0,
              "menu id heads its record");

#endif

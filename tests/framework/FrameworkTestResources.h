// Resource ids of the framework tests' own menus, dialog and template.
#pragma once

#define IDR_TEST_MAIN 900
#define IDR_TEST_DOC 901
#define IDD_TEST_EXCHANGE 902
#define IDC_TEST_NAME 1001
#define IDC_TEST_COUNT 1002
#define IDC_TEST_CHECK 1003
#define IDC_TEST_RADIO_FIRST 1004
#define IDC_TEST_RADIO_SECOND 1005
#define IDC_TEST_RADIO_THIRD 1006

// Commands, each taken by one object of the route (see the routing test).
#define ID_TEST_VIEW 40001
#define ID_TEST_DOCUMENT 40002
#define ID_TEST_CHILD 40003
#define ID_TEST_MAIN 40004
#define ID_TEST_APP 40005
#define ID_TEST_VIEW_AND_APP 40006
#define ID_TEST_DECLINED 40007
#define ID_TEST_NOBODY 40099
#define ID_TEST_RANGE_FIRST 40010
#define ID_TEST_RANGE_LAST 40019

// A dialog bar's template (a child dialog with one button).
#define IDD_TEST_BAR 904
#define IDC_TEST_BAR_BUTTON 1010

// Two property pages, each with one edit.
#define IDD_TEST_PAGE_ONE 905
#define IDD_TEST_PAGE_TWO 906
#define IDC_TEST_PAGE_EDIT 1020

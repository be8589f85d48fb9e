CREATE TABLE PopBanner (ID INTEGER, Audience INTEGER, VipRule INTEGER, AutoList INTEGER, StartYear INTEGER, StartMonth INTEGER, StartDay INTEGER, StartHour INTEGER, StartMinute INTEGER, EndYear INTEGER, EndMonth INTEGER, EndDay INTEGER, EndHour INTEGER, EndMinute INTEGER, DialogTag INTEGER, ProductID INTEGER, Param16 INTEGER, Col17 INTEGER, LimitType INTEGER, Col19 INTEGER, LimitIndex INTEGER, LimitCount INTEGER, ButtonTag INTEGER, Col23 INTEGER, Col24 INTEGER, URL TEXT, ClickEventID INTEGER);
INSERT INTO PopBanner VALUES (1, 2, 4, 1, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 5, 1, 0, 0, 1, 0, 403, 0, 0, 0, 0, '', 0);
INSERT INTO PopBanner VALUES (2, 0, 1, 0, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 2, 2, 0, 0, 2, 0, 101, 3, 4, 0, 0, '', 0);
INSERT INTO PopBanner VALUES (3, 2, 0, 1, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 7, 3, 4, 5, 3, 0, 102, 5, 0, 0, 0, '', 0);
INSERT INTO PopBanner VALUES (4, 2, 0, 0, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 11, 6, 0, 0, 3, 0, 103, 1, 0, 0, 0, '', 0);

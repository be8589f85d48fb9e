CREATE TABLE FixBanner (ID INTEGER, StartYear INTEGER, StartMonth INTEGER, StartDay INTEGER, StartHour INTEGER, StartMinute INTEGER, EndYear INTEGER, EndMonth INTEGER, EndDay INTEGER, EndHour INTEGER, EndMinute INTEGER, Action INTEGER, ActionParam INTEGER, PictureNumber INTEGER, URL TEXT, KeepAfterClick INTEGER, ClickEventID INTEGER);
INSERT INTO FixBanner VALUES (1, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 1, 4, 1, '', 1, 0);
INSERT INTO FixBanner VALUES (2, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 3, 0, 2, 'https://example.com/fanpage', 0, 1);

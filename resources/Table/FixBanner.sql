CREATE TABLE FixBanner (ID INTEGER, StartYear INTEGER, StartMonth INTEGER, StartDay INTEGER, StartHour INTEGER, StartMinute INTEGER, EndYear INTEGER, EndMonth INTEGER, EndDay INTEGER, EndHour INTEGER, EndMinute INTEGER, Action INTEGER, ActionParam INTEGER, PictureNumber INTEGER, URL TEXT, KeepAfterClick INTEGER, ClickEventID INTEGER);
INSERT INTO FixBanner VALUES (1, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 1, 4, 1, '', 1, 0);
INSERT INTO FixBanner VALUES (2, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 3, 0, 2, 'https://example.com/fanpage', 0, 1);
INSERT INTO FixBanner VALUES (3, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 2, 1, 3, '', 1, 0);
INSERT INTO FixBanner VALUES (4, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 5, 0, 5, '', 1, 0);
INSERT INTO FixBanner VALUES (5, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 6, 0, 6, '', 1, 0);
INSERT INTO FixBanner VALUES (6, 2020, 1, 1, 0, 0, 2021, 1, 1, 0, 0, 1, 1, 7, '', 1, 0);
INSERT INTO FixBanner VALUES (7, 2020, 1, 1, 0, 0, 2037, 12, 31, 23, 59, 4, 2, 8, '', 1, 0);

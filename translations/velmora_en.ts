<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>ArchivePanel</name>
    <message>
        <source>Папка архива квоты</source>
        <translation>Quota archive folder</translation>
    </message>
    <message>
        <source>Вести архив</source>
        <translation>Keep archive</translation>
    </message>
    <message>
        <source>Правило квоты</source>
        <translation>Quota rule</translation>
    </message>
    <message>
        <source>Архив</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Папка архива не задана.</source>
        <translation>No archive folder set.</translation>
    </message>
    <message>
        <source>Не найдена программа velmora-report рядом с этой.</source>
        <translation>velmora-report was not found beside this program.</translation>
    </message>
    <message>
        <source>Архив проверяется...</source>
        <translation>Checking the archive...</translation>
    </message>
    <message>
        <source>Изменен после архивации: %1</source>
        <translation>Changed since archived: %1</translation>
    </message>
    <message>
        <source>Пропал из архива: %1</source>
        <translation>Missing from the archive: %1</translation>
    </message>
    <message>
        <source>Не удалось заархивировать %1: %2</source>
        <translation>Could not archive %1: %2</translation>
    </message>
    <message>
        <source>Архив догоняется: %1 из %2</source>
        <translation>Catching up the archive: %1 of %2</translation>
    </message>
    <message>
        <source>Не удалось запустить velmora-report.</source>
        <translation>Could not start velmora-report.</translation>
    </message>
    <message>
        <source>Архив не проверен: смотрите список.</source>
        <translation>Archive not checked: see the list.</translation>
    </message>
    <message>
        <source>Архив в порядке: новых дней %1.</source>
        <translation>Archive in order: %1 new days.</translation>
    </message>
    <message>
        <source>В архиве есть неполадки: смотрите список.</source>
        <translation>The archive has problems: see the list.</translation>
    </message>
    <message>
        <source>%1: нет записей</source>
        <translation>%1: no records</translation>
    </message>
    <message>
        <source>%1: нет песен</source>
        <translation>%1: no songs</translation>
    </message>
    <message>
        <source>%1: квота выполнена</source>
        <translation>%1: quota met</translation>
    </message>
    <message>
        <source>не хватает секунд: %1</source>
        <translation>seconds short: %1</translation>
    </message>
    <message>
        <source>не хватает песен: %1</source>
        <translation>songs short: %1</translation>
    </message>
    <message>
        <source>%1: квота не выполнена в %2; хуже всего %3: %4%, %5</source>
        <translation>%1: quota NOT met in %2; worst %3: %4%, %5</translation>
    </message>
    <message>
        <source>; на грани в %1</source>
        <translation>; near miss in %1</translation>
    </message>
</context>
<context>
    <name>DirectoryEdit</name>
    <message>
        <source>Выберите папку с базами</source>
        <translation>Choose the folder of the databases</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TUVELMORA</name>
    <message>
        <source>Не могу сформировать список дат. Проверьте путь к базам</source>
        <translation>Cannot make the list of dates. Check the folder of the databases</translation>
    </message>
    <message>
        <source>Вывод информации из плейлиста</source>
        <translation>Playlist information</translation>
    </message>
    <message>
        <source>Построение отчета</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Считать &quot;отечественным&quot; языки</source>
        <translation>Languages counted as &quot;domestic&quot;</translation>
    </message>
    <message>
        <source>Выводить данные в интервале</source>
        <translation>Show data in the interval</translation>
    </message>
    <message>
        <source>Начиная с</source>
        <translation>Starting from</translation>
    </message>
    <message>
        <source>Последний час, включенный в отчет</source>
        <translation>The last hour included in the report</translation>
    </message>
    <message>
        <source>Для работы программы необходимо её устанавливать в папку с 
установленным Orvantis Office 
и иметь установленный MicroSoft Excel (2000-2003)</source>
        <translation>The program needs the database folder of
Orvantis Office (on the tab &quot;Settings&quot;)
and LibreOffice Calc to show the report</translation>
    </message>
    <message>
        <source>Путь к папке с базами</source>
        <translation>Folder of the databases</translation>
    </message>
    <message>
        <source>Название ТРК</source>
        <translation>Station name</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Город</source>
        <translation>Town</translation>
    </message>
    <message>
        <source>ФИО ответственного</source>
        <translation>Responsible person</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Непредвиденная ошибка</source>
        <translation>Unexpected error</translation>
    </message>
    <message>
        <source>Выберите дату плейлиста</source>
        <translation>Choose a playlist date</translation>
    </message>
    <message>
        <source>Квота</source>
        <translation>Quota</translation>
    </message>
    <message>
        <source>Порог, %</source>
        <translation>Threshold, %</translation>
    </message>
    <message>
        <source>Считать долю</source>
        <translation>Share counted</translation>
    </message>
    <message>
        <source>по песням</source>
        <translation>by songs</translation>
    </message>
    <message>
        <source>по времени звучания</source>
        <translation>by playing time</translation>
    </message>
    <message>
        <source>Интервалы, часы</source>
        <translation>Intervals, hours</translation>
    </message>
    <message>
        <source>Песня от, секунд</source>
        <translation>Song from, seconds</translation>
    </message>
    <message>
        <source>Языки записей без слов</source>
        <translation>Languages without words</translation>
    </message>
    <message>
        <source>Языки ЕС (лицензия)</source>
        <translation>EU languages (licence)</translation>
    </message>
    <message>
        <source>Доля языков ЕС, %</source>
        <translation>EU share, %</translation>
    </message>
    <message>
        <source>Сводка за период с</source>
        <translation>Summary from</translation>
    </message>
    <message>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Сводка</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>процент от 0 до 100, не более одного знака после запятой</source>
        <translation>a percentage from 0 to 100 with at most one decimal</translation>
    </message>
    <message>
        <source>по песням или по времени звучания</source>
        <translation>by songs or by playing time</translation>
    </message>
    <message>
        <source>часы от 0 до 23 через дефис, интервалы через запятую: 7-13,15-21</source>
        <translation>hours from 0 to 23 joined by a hyphen, intervals separated by commas: 7-13,15-21</translation>
    </message>
    <message>
        <source>целое число секунд от 0 до %1</source>
        <translation>a whole number of seconds from 0 to %1</translation>
    </message>
    <message>
        <source>Неверное значение «%1» в поле «%2». Допустимо: %3</source>
        <translation>Invalid value “%1” in the field “%2”. Allowed: %3</translation>
    </message>
    <message>
        <source>Выберите период сводки</source>
        <translation>Choose the period of the summary</translation>
    </message>
    <message>
        <source>Начало периода позже его конца</source>
        <translation>The period starts after it ends</translation>
    </message>
    <message>
        <source>сутки</source>
        <translation>whole day</translation>
    </message>
    <message>
        <source>%1 — %2%</source>
        <translation>%1 — %2%</translation>
    </message>
    <message>
        <source>%1 — %2%, не хватает песен: %3</source>
        <translation>%1 — %2%, songs short: %3</translation>
    </message>
    <message>
        <source>%1 — %2%, не хватает %3</source>
        <translation>%1 — %2%, %3 short</translation>
    </message>
    <message>
        <source>%1: квота не проверена, в разделе [Quota] неверно %2</source>
        <translation>%1: quota not checked, [Quota] holds an unusable %2</translation>
    </message>
    <message>
        <source>%1: квота %2% %3 — нет песен</source>
        <translation>%1: quota %2% %3 — no songs</translation>
    </message>
    <message>
        <source>%1: квота %2% %3 не выполнена: %4</source>
        <translation>%1: quota %2% %3 NOT met: %4</translation>
    </message>
    <message>
        <source>; языки ЕС %1%: выполнено</source>
        <translation>; EU languages %1%: met</translation>
    </message>
    <message>
        <source>; языки ЕС %1%: не выполнено: %2</source>
        <translation>; EU languages %1%: NOT met: %2</translation>
    </message>
    <message>
        <source>. Песен без языка из списка: %1</source>
        <translation>. Songs without a listed language: %1</translation>
    </message>
    <message>
        <source>выполнена</source>
        <translation>met</translation>
    </message>
    <message>
        <source>выполнена, на грани: %1</source>
        <translation>met, near miss: %1</translation>
    </message>
    <message>
        <source>%1: квота %2% %3 %4</source>
        <translation>%1: quota %2% %3 %4</translation>
    </message>
    <message>
        <source>%1: квота %2% — нет песен</source>
        <translation>%1: quota %2% — no songs</translation>
    </message>
    <message>
        <source>выполнена, на грани</source>
        <translation>met, near miss</translation>
    </message>
    <message>
        <source>не выполнена</source>
        <translation>NOT met</translation>
    </message>
    <message>
        <source>; языки ЕС: выполнено</source>
        <translation>; EU languages: met</translation>
    </message>
    <message>
        <source>; языки ЕС: не выполнено</source>
        <translation>; EU languages: NOT met</translation>
    </message>
    <message>
        <source>%1: квота %2% %3</source>
        <translation>%1: quota %2% %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: нет песен</source>
        <translation>%1: no songs</translation>
    </message>
    <message>
        <source>%1: не выполнена: %2</source>
        <translation>%1: NOT met: %2</translation>
    </message>
    <message>
        <source>Дни периода не прочитаны: %1</source>
        <translation>The period&apos;s days were not read: %1</translation>
    </message>
    <message>
        <source>%1: квота не проверена, неверный раздел [Quota]</source>
        <translation>%1: quota not checked, bad section [Quota]</translation>
    </message>
    <message>
        <source>На грани, пунктов</source>
        <translation>Margin, points</translation>
    </message>
    <message>
        <source>%1: нет записей — дня нет в таблице плейлиста</source>
        <translation>%1: no records — the day is missing from the playlist table</translation>
    </message>
    <message>
        <source>за сутки</source>
        <translation>over the whole day</translation>
    </message>
    <message>
        <source>в %1</source>
        <translation>in %1</translation>
    </message>
    <message>
        <source>не выполнена %1</source>
        <translation>NOT met %1</translation>
    </message>
    <message>
        <source>не выполнена %1, не хватает песен: %2</source>
        <translation>NOT met %1, songs short: %2</translation>
    </message>
    <message>
        <source>не выполнена %1, не хватает %2</source>
        <translation>NOT met %1, %2 short</translation>
    </message>
    <message>
        <source>%1: нет записей</source>
        <translation>%1: no records</translation>
    </message>
    <message>
        <source>С записями и песнями</source>
        <translation>With items and songs</translation>
    </message>
</context>
<context>
    <name>UExcel</name>
    <message>
        <source>Не могу подсоедениться к MS Excel</source>
        <translation>Cannot connect to the spreadsheet application</translation>
    </message>
    <message>
        <source>Не могу подключиться к Excel !</source>
        <translation>Cannot reach the spreadsheet application!</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="ru_RU">
<context>
    <name>ArchivePanel</name>
    <message>
        <source>Папка архива квоты</source>
        <translation>Тека архіву квоти</translation>
    </message>
    <message>
        <source>Вести архив</source>
        <translation>Вести архів</translation>
    </message>
    <message>
        <source>Правило квоты</source>
        <translation>Правило квоти</translation>
    </message>
    <message>
        <source>Архив</source>
        <translation>Архів</translation>
    </message>
    <message>
        <source>Папка архива не задана.</source>
        <translation>Теку архіву не задано.</translation>
    </message>
    <message>
        <source>Не найдена программа velmora-report рядом с этой.</source>
        <translation>Не знайдено програму velmora-report поруч із цією.</translation>
    </message>
    <message>
        <source>Архив проверяется...</source>
        <translation>Архів перевіряється...</translation>
    </message>
    <message>
        <source>Изменен после архивации: %1</source>
        <translation>Змінено після архівації: %1</translation>
    </message>
    <message>
        <source>Пропал из архива: %1</source>
        <translation>Зник з архіву: %1</translation>
    </message>
    <message>
        <source>Не удалось заархивировать %1: %2</source>
        <translation>Не вдалося заархівувати %1: %2</translation>
    </message>
    <message>
        <source>Архив догоняется: %1 из %2</source>
        <translation>Архів наздоганяється: %1 з %2</translation>
    </message>
    <message>
        <source>Не удалось запустить velmora-report.</source>
        <translation>Не вдалося запустити velmora-report.</translation>
    </message>
    <message>
        <source>Архив не проверен: смотрите список.</source>
        <translation>Архів не перевірено: дивіться список.</translation>
    </message>
    <message>
        <source>Архив в порядке: новых дней %1.</source>
        <translation>Архів у порядку: нових днів %1.</translation>
    </message>
    <message>
        <source>В архиве есть неполадки: смотрите список.</source>
        <translation>В архіві є негаразди: дивіться список.</translation>
    </message>
    <message>
        <source>%1: нет записей</source>
        <translation>%1: немає записів</translation>
    </message>
    <message>
        <source>%1: нет песен</source>
        <translation>%1: немає пісень</translation>
    </message>
    <message>
        <source>%1: квота выполнена</source>
        <translation>%1: квоту виконано</translation>
    </message>
    <message>
        <source>не хватает секунд: %1</source>
        <translation>бракує секунд: %1</translation>
    </message>
    <message>
        <source>не хватает песен: %1</source>
        <translation>бракує пісень: %1</translation>
    </message>
    <message>
        <source>%1: квота не выполнена в %2; хуже всего %3: %4%, %5</source>
        <translation>%1: квоту не виконано в %2; найгірше %3: %4%, %5</translation>
    </message>
    <message>
        <source>; на грани в %1</source>
        <translation>; на межі в %1</translation>
    </message>
</context>
<context>
    <name>DirectoryEdit</name>
    <message>
        <source>Выберите папку с базами</source>
        <translation>Виберіть теку з базами</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
</context>
<context>
    <name>TUVELMORA</name>
    <message>
        <source>Не могу сформировать список дат. Проверьте путь к базам</source>
        <translation>Не можу скласти список дат. Перевірте шлях до баз</translation>
    </message>
    <message>
        <source>Вывод информации из плейлиста</source>
        <translation>Виведення інформації з плейлиста</translation>
    </message>
    <message>
        <source>Построение отчета</source>
        <translation>Побудова звіту</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Виконати</translation>
    </message>
    <message>
        <source>Считать &quot;отечественным&quot; языки</source>
        <translation>Вважати &quot;вітчизняними&quot; мови</translation>
    </message>
    <message>
        <source>Выводить данные в интервале</source>
        <translation>Виводити дані в інтервалі</translation>
    </message>
    <message>
        <source>Начиная с</source>
        <translation>Починаючи з</translation>
    </message>
    <message>
        <source>Последний час, включенный в отчет</source>
        <translation>Остання година, включена до звіту</translation>
    </message>
    <message>
        <source>Для работы программы необходимо её устанавливать в папку с 
установленным Orvantis Office 
и иметь установленный MicroSoft Excel (2000-2003)</source>
        <translation>Для роботи програми потрібна тека з базами
Orvantis Office (вкладка «Налаштування»),
а для показу звіту — LibreOffice Calc</translation>
    </message>
    <message>
        <source>Путь к папке с базами</source>
        <translation>Шлях до теки з базами</translation>
    </message>
    <message>
        <source>Название ТРК</source>
        <translation>Назва ТРК</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Город</source>
        <translation>Місто</translation>
    </message>
    <message>
        <source>ФИО ответственного</source>
        <translation>ПІБ відповідальної особи</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Непредвиденная ошибка</source>
        <translation>Непередбачена помилка</translation>
    </message>
    <message>
        <source>Выберите дату плейлиста</source>
        <translation>Виберіть дату плейлиста</translation>
    </message>
    <message>
        <source>Квота</source>
        <translation>Квота</translation>
    </message>
    <message>
        <source>Порог, %</source>
        <translation>Поріг, %</translation>
    </message>
    <message>
        <source>Считать долю</source>
        <translation>Рахувати частку</translation>
    </message>
    <message>
        <source>по песням</source>
        <translation>за піснями</translation>
    </message>
    <message>
        <source>по времени звучания</source>
        <translation>за часом звучання</translation>
    </message>
    <message>
        <source>Интервалы, часы</source>
        <translation>Інтервали, години</translation>
    </message>
    <message>
        <source>Песня от, секунд</source>
        <translation>Пісня від, секунд</translation>
    </message>
    <message>
        <source>Языки записей без слов</source>
        <translation>Мови записів без слів</translation>
    </message>
    <message>
        <source>Языки ЕС (лицензия)</source>
        <translation>Мови ЄС (ліцензія)</translation>
    </message>
    <message>
        <source>Доля языков ЕС, %</source>
        <translation>Частка мов ЄС, %</translation>
    </message>
    <message>
        <source>Сводка за период с</source>
        <translation>Зведення за період з</translation>
    </message>
    <message>
        <source>по</source>
        <translation>по</translation>
    </message>
    <message>
        <source>Сводка</source>
        <translation>Зведення</translation>
    </message>
    <message>
        <source>процент от 0 до 100, не более одного знака после запятой</source>
        <translation>відсоток від 0 до 100, не більше одного знака після коми</translation>
    </message>
    <message>
        <source>по песням или по времени звучания</source>
        <translation>за піснями або за часом звучання</translation>
    </message>
    <message>
        <source>часы от 0 до 23 через дефис, интервалы через запятую: 7-13,15-21</source>
        <translation>години від 0 до 23 через дефіс, інтервали через кому: 7-13,15-21</translation>
    </message>
    <message>
        <source>целое число секунд от 0 до %1</source>
        <translation>ціле число секунд від 0 до %1</translation>
    </message>
    <message>
        <source>Неверное значение «%1» в поле «%2». Допустимо: %3</source>
        <translation>Неправильне значення «%1» у полі «%2». Допустимо: %3</translation>
    </message>
    <message>
        <source>Выберите период сводки</source>
        <translation>Виберіть період зведення</translation>
    </message>
    <message>
        <source>Начало периода позже его конца</source>
        <translation>Початок періоду пізніше за його кінець</translation>
    </message>
    <message>
        <source>сутки</source>
        <translation>доба</translation>
    </message>
    <message>
        <source>%1 — %2%</source>
        <translation>%1 — %2%</translation>
    </message>
    <message>
        <source>%1 — %2%, не хватает песен: %3</source>
        <translation>%1 — %2%, бракує пісень: %3</translation>
    </message>
    <message>
        <source>%1 — %2%, не хватает %3</source>
        <translation>%1 — %2%, бракує %3</translation>
    </message>
    <message>
        <source>%1: квота не проверена, в разделе [Quota] неверно %2</source>
        <translation>%1: квоту не перевірено, у розділі [Quota] неправильно %2</translation>
    </message>
    <message>
        <source>%1: квота %2% %3 — нет песен</source>
        <translation>%1: квота %2% %3 — немає пісень</translation>
    </message>
    <message>
        <source>%1: квота %2% %3 не выполнена: %4</source>
        <translation>%1: квоту %2% %3 не виконано: %4</translation>
    </message>
    <message>
        <source>; языки ЕС %1%: выполнено</source>
        <translation>; мови ЄС %1%: виконано</translation>
    </message>
    <message>
        <source>; языки ЕС %1%: не выполнено: %2</source>
        <translation>; мови ЄС %1%: не виконано: %2</translation>
    </message>
    <message>
        <source>. Песен без языка из списка: %1</source>
        <translation>. Пісень без мови зі списку: %1</translation>
    </message>
    <message>
        <source>выполнена</source>
        <translation>виконано</translation>
    </message>
    <message>
        <source>выполнена, на грани: %1</source>
        <translation>виконано, на межі: %1</translation>
    </message>
    <message>
        <source>%1: квота %2% %3 %4</source>
        <translation>%1: квоту %2% %3 %4</translation>
    </message>
    <message>
        <source>%1: квота %2% — нет песен</source>
        <translation>%1: квота %2% — немає пісень</translation>
    </message>
    <message>
        <source>выполнена, на грани</source>
        <translation>виконано, на межі</translation>
    </message>
    <message>
        <source>не выполнена</source>
        <translation>не виконано</translation>
    </message>
    <message>
        <source>; языки ЕС: выполнено</source>
        <translation>; мови ЄС: виконано</translation>
    </message>
    <message>
        <source>; языки ЕС: не выполнено</source>
        <translation>; мови ЄС: не виконано</translation>
    </message>
    <message>
        <source>%1: квота %2% %3</source>
        <translation>%1: квоту %2% %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: нет песен</source>
        <translation>%1: немає пісень</translation>
    </message>
    <message>
        <source>%1: не выполнена: %2</source>
        <translation>%1: не виконано: %2</translation>
    </message>
    <message>
        <source>Дни периода не прочитаны: %1</source>
        <translation>Дні періоду не прочитано: %1</translation>
    </message>
    <message>
        <source>%1: квота не проверена, неверный раздел [Quota]</source>
        <translation>%1: квоту не перевірено, хибний розділ [Quota]</translation>
    </message>
    <message>
        <source>На грани, пунктов</source>
        <translation>На межі, пунктів</translation>
    </message>
    <message>
        <source>%1: нет записей — дня нет в таблице плейлиста</source>
        <translation>%1: немає записів — дня немає в таблиці плейлиста</translation>
    </message>
    <message>
        <source>за сутки</source>
        <translation>за добу</translation>
    </message>
    <message>
        <source>в %1</source>
        <translation>в %1</translation>
    </message>
    <message>
        <source>не выполнена %1</source>
        <translation>не виконано %1</translation>
    </message>
    <message>
        <source>не выполнена %1, не хватает песен: %2</source>
        <translation>не виконано %1, бракує пісень: %2</translation>
    </message>
    <message>
        <source>не выполнена %1, не хватает %2</source>
        <translation>не виконано %1, бракує %2</translation>
    </message>
    <message>
        <source>%1: нет записей</source>
        <translation>%1: немає записів</translation>
    </message>
    <message>
        <source>С записями и песнями</source>
        <translation>Із записами та піснями</translation>
    </message>
</context>
<context>
    <name>UExcel</name>
    <message>
        <source>Не могу подсоедениться к MS Excel</source>
        <translation>Не можу з&apos;єднатися з табличним редактором</translation>
    </message>
    <message>
        <source>Не могу подключиться к Excel !</source>
        <translation>Не можу під&apos;єднатися до табличного редактора!</translation>
    </message>
</context>
</TS>

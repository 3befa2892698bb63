#!/usr/bin/env python3
"""Drives the booking page in headless Chromium, as a customer would.

  browser_test.py request BASE START END SHOTS      search, a refused and a good request, look-up;
                                                    prints NUMBER=<request number>
  browser_test.py lookup BASE NUMBER MOBILE STATE TEXT SHOTS
                                                    the look-up shows STATE and TEXT
Screenshots of every page at phone and desktop widths go to SHOTS.
"""
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

MOBILE = "13712345678"
PHONE = (390, 844)
DESKTOP = (1280, 900)


def browser(profile):
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--lang=zh-CN"):
        options.add_argument(flag)
    # Chromium refuses to start as root with its sandbox; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    chromium = os.environ.get("DOVUVEZI_CHROMIUM") or shutil.which("chromium")
    if chromium:
        options.binary_location = chromium
    driver_path = os.environ.get("DOVUVEZI_CHROMEDRIVER") or shutil.which("chromedriver") or "/usr/bin/chromedriver"
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    # A click that submits a form returns before the next page is there: lookups wait for it.
    driver.implicitly_wait(10)
    return driver


def shoot(driver, shots, name):
    # Whole pages: the window grows to the page's height at each width.
    for label, (width, height) in (("phone", PHONE), ("desktop", DESKTOP)):
        driver.set_window_size(width, height)
        full = driver.execute_script("return document.documentElement.scrollHeight")
        driver.set_window_size(width, max(height, full + 120))
        driver.save_screenshot(os.path.join(shots, "%s-%s.png" % (name, label)))
    driver.set_window_size(*DESKTOP)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def set_value(driver, element_id, value):
    # datetime-local takes typed keys in the locale's order; its value is set as a page script would.
    driver.execute_script("document.getElementById(arguments[0]).value = arguments[1]", element_id, value)


def fill(driver, values):
    for element_id, value in values.items():
        field = driver.find_element(By.ID, element_id)
        field.clear()
        field.send_keys(value)


def look_up(driver, base, number, mobile):
    driver.get(base + "/lookup")
    fill(driver, {"number": number, "mobile": mobile})
    driver.find_element(By.ID, "lookupButton").click()


def request(driver, base, start, end, shots):
    driver.get(base + "/")
    check("网上预订车辆" in driver.title or "查询空闲车辆" in driver.title, "the search page opens")
    set_value(driver, "start", start)
    set_value(driver, "end", end)
    Select(driver.find_element(By.ID, "type")).select_by_visible_text("轿车")
    driver.find_element(By.ID, "searchButton").click()
    rows = driver.find_elements(By.CSS_SELECTOR, "#kinds tbody tr")
    check(len(rows) == 1, "one free kind of 轿车: %d" % len(rows))
    check("帕萨特" in rows[0].text and "280.00 元/天" in rows[0].text, "kind and lowest rate: " + rows[0].text)
    check("京A" not in driver.page_source, "no plate on the page")
    shoot(driver, shots, "1-search")
    rows[0].find_element(By.CSS_SELECTOR, "a.book").click()
    check("帕萨特" in driver.find_element(By.ID, "chosenKind").text, "the chosen kind is shown")
    shoot(driver, shots, "2-request-form")
    form = driver.current_url

    # A wrong check digit is refused with a clear message and nothing is stored.
    fill(driver, {"name": "赵六", "mobile": MOBILE, "idno": "110101199003074478"})
    driver.find_element(By.ID, "submitRequest").click()
    message = driver.find_element(By.ID, "message").text
    check("证件号码有误" in message, "the check digit is refused: " + message)
    shoot(driver, shots, "3-refused")
    driver.get(form)

    fill(driver, {"name": "赵六", "mobile": MOBILE, "idno": "110101199003074477", "remark": "<b>下午</b>到店"})
    driver.find_element(By.ID, "submitRequest").click()
    message = driver.find_element(By.ID, "message").text
    check("备注" in message, "markup in the remark is refused: " + message)
    driver.get(form)
    fill(driver, {"name": "赵六", "mobile": MOBILE, "idno": "110101199003074477", "remark": "下午到店"})
    driver.find_element(By.ID, "submitRequest").click()
    number = driver.find_element(By.ID, "requestNumber").text
    check(len(number) == 12 and number.isdigit(), "a request number: " + number)
    shoot(driver, shots, "4-stored")

    driver.find_element(By.ID, "toLookup").click()
    fill(driver, {"number": number, "mobile": MOBILE})
    driver.find_element(By.ID, "lookupButton").click()
    check(driver.find_element(By.ID, "state").text == "待确认", "pending at first")
    shoot(driver, shots, "5-pending")
    # Another mobile finds nothing.
    look_up(driver, base, number, "13700000000")
    check("没有找到该预订" in driver.find_element(By.ID, "message").text, "a wrong mobile finds nothing")
    print("NUMBER=" + number)


def lookup(driver, base, number, mobile, state, text, shots):
    look_up(driver, base, number, mobile)
    shown = driver.find_element(By.ID, "state").text
    check(shown == state, "state %s, expected %s" % (shown, state))
    check(text in driver.find_element(By.TAG_NAME, "main").text, "the page says " + text)
    shoot(driver, shots, "6-" + ("confirmed" if state == "已确认" else "refused"))
    print("STATE=" + shown)


def main():
    what = sys.argv[1]
    profile = tempfile.mkdtemp(prefix="dovuvezi-chromium-")
    driver = browser(profile)
    try:
        if what == "request":
            base, start, end, shots = sys.argv[2:6]
            os.makedirs(shots, exist_ok=True)
            request(driver, base, start, end, shots)
        else:
            base, number, mobile, state, text, shots = sys.argv[2:8]
            os.makedirs(shots, exist_ok=True)
            lookup(driver, base, number, mobile, state, text, shots)
    except Exception:
        print("PAGE " + driver.current_url + "\n" + driver.find_element(By.TAG_NAME, "body").text)
        raise
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
